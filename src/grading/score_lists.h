// The results of grading: the score list in name order (also the grade file), the work file
// of answers, the list in exam-code order, the maximum score, average and spread, and the
// score histogram on the answer-key file.
#pragma once

#include <cstdint>

#include "records/records.h"
#include "tables/exam_tables.h"
#include "tables/grading_tables.h"

namespace mcexam {

// The header, the stop when no sheet was graded, the key lines, both score lists with the
// work file, the master line with MAXSC, and the average and spread (into g).
void WriteScoreLists(Records& io, const ExamTables& t, const SheetTable& s, GradeTables& g,
                     int NQ);

// The histogram bins of every sheet read and their bar chart on unit 11.
void WriteHistogram(Records& io, const SheetTable& s, const GradeTables& g, int NQ);

// Bin 1..NQ of a score: score * NQ / MAXSC, at least 1 and at most NQ; bin 1 when MAXSC is 0.
int ScoreBin(std::int32_t score, int NQ, int MAXSC);

// MAXSC: the weights of the questions that are not invalid, plus 0.50001, truncated.
int MaximumScore(const ExamTables& t, int NQ);

// Average and spread of the scores of NGR graded sheets from their sum and sum of squares.
void AverageAndSpread(std::int64_t sum, std::int64_t squares, int NGR, float& average,
                      float& spread);

// The counts NUMBER(1..N) as a bar chart of `lines` rows per bin on `unit`, labelled by
// score from the maximum score `top`.
void PrintHistogram(Records& io, int unit, Span1<const int> NUMBER, int N, int lines, int top);

}  // namespace mcexam
