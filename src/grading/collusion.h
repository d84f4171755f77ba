// Collusion checks: pairs of sheets whose marks as read, or whose wrong answers, agree more
// often than chance allows at 1 per cent divided among all pairs.
#pragma once

#include "tables/run.h"

namespace mcexam {

// The smallest number of coincidences among N questions, each coinciding with probability
// p, whose upper binomial tail does not exceed level / (100 * pairs); N + 1 when not even N
// coincidences are that unlikely. Computed in double precision step by step.
int CriticalMatchCount(int N, int pairs, float p, float level);

// First step of the grading pass: the number of pairs (with the question asked when only
// one sheet was read) and the check of the marks as read.
void CheckMatchingMarks(Run& run);

// Last step: the check of the wrong answers of graded sheets, in bank order.
void CheckMatchingWrongAnswers(Run& run, int NQ);

}  // namespace mcexam
