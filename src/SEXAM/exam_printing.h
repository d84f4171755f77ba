// Exam printing: the versions, the proof and the grading master copy on the listing.
#pragma once

#include "driver/run.h"

namespace mcexam {

// Loads the bank when needed and prints NV versions (one copy in bank order when NV < 1)
// on unit 12, as the job mode JMODE asks.
void PrintExams(Run& run, int NV, int NQ);

}  // namespace mcexam
