// Item analysis: every question judged from the answers of the top and bottom 27 per cent,
// the KR-20 reliability of the test, and the cumulative item file in question-bank form.
#pragma once

#include "records/records.h"
#include "tables/exam_tables.h"
#include "tables/grading_tables.h"

namespace mcexam {

// Ranking, groups, per-question figures and verdicts, the KR-20 verdict, the item file and
// the item table.
void AnalyseItems(Records& io, const ExamTables& t, SheetTable& s, GradeTables& g, int NQ,
                  int IANSF);

// Rank keys of the sheets into RKEY and the ranking into LRANK: by score bin of the maximum
// score MAXSC, highest first, every ungraded sheet after every graded one.
void RankSheets(Records& io, SheetTable& s, int NQ, int MAXSC);

// Sheets in each of the top and bottom groups of NGR graded sheets.
int GroupSize(int NGR);

// KR-20 from the running sum s of (1 - p) p w, the spread of the scores and the question
// counts; infinite when it is undefined.
float ReliabilityIndex(float s, float sigma, int NQE, int NQ);

}  // namespace mcexam
