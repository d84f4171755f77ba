// Exam printing: the versions, the proof and the grading master copy on the listing.
#pragma once

#include "tables/run.h"

namespace mcexam {

// Loads the bank when needed and prints NV versions (one copy in bank order when NV < 1)
// on unit 12, as the job mode JMODE asks, with the answer key of every copy but the
// grading master copy.
void PrintExams(Run& run, int NV, int NQ);

// Lays out the five options of bank question q, in the printed order of run.ver, as
// running text (or one per line) in lines of 80 in OUTPUT. Returns the length used; when
// they do not fit in OUTPUT, prints the lines completed, reports it and ends the run.
int LayOutOptions(Run& run, int q, Table<char, 2000>& OUTPUT);

}  // namespace mcexam
