// Grading of the answer sheets: the reading pass and the grading pass of one unit.
#pragma once

#include "tables/run.h"

namespace mcexam {

// Reading pass: reads and lists the answer sheets.
void RCDCHK(Run& run, int NEXAM, int NQ, int IANSF);
// Grading pass: regenerates the versions, scores the sheets and prints the statistics.
void GradeAnswerSheets(Run& run, int NEXAM, int NQ, int IANSF);

}  // namespace mcexam
