// Collusion checks: pairs of sheets whose marks as read, or whose wrong answers, agree more
// often than chance allows at 1 per cent divided among all pairs.
#pragma once

#include <functional>

#include "records/records.h"
#include "tables/exam_tables.h"
#include "tables/grading_tables.h"

namespace mcexam {

// The smallest number of coincidences among N questions, each coinciding with probability
// p, whose upper binomial tail does not exceed level / (100 * pairs); N + 1 when not even N
// coincidences are that unlikely. Computed in double precision step by step.
int CriticalMatchCount(int N, int pairs, float p, float level);

// The question when only one sheet was read: the operator answers -1 to go on (with one
// pair), anything else stops the run. Returns the number of pairs, 1.
int PairsOfOneSheet(Records& io);

// First step of the grading pass: the number of pairs into g.NPAIR, then the check of the
// marks as read (positions 1..NQE), with the pairs it reports in g.PAIRS. With one sheet
// the pairs come from `pairs_of_one_sheet` (PairsOfOneSheet, when the operator is asked).
void CheckMatchingMarks(Records& io, const ExamTables& t, const SheetTable& s, GradeTables& g,
                        const std::function<int()>& pairs_of_one_sheet);

// Last step: the check of the wrong answers of graded sheets, in bank order (BANS).
void CheckMatchingWrongAnswers(Records& io, const ExamTables& t, const SheetTable& s,
                               GradeTables& g, int NQ);

}  // namespace mcexam
