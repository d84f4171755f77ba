// The set-up menu: base name, menu file, the previous run's parameters, item changes and
// acceptance with the run's files opened.
#pragma once

#include "driver/run.h"

namespace mcexam {

// Fills the run parameters (IX, IY, NEXAM, NQ, IANSF, JOBNAM, QFNAME), DRANS, WT, IALPHA
// and SGLSPC of `run` and opens the run's files: unit 3 (question bank), 11 (answer-key
// file), 12 (listing) and, for grading, 4, 7, 13 and 14. Returns only when the user
// accepted the menu; "S" at the menu ends the run.
void RunMenu(Run& run);

}  // namespace mcexam
