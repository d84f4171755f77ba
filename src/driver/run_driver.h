// The run driver: initial values, the menu, the run-parameter record, seeding and one job.
#pragma once

#include "tables/run.h"

namespace mcexam {

// The whole run: tables, menu, then the job chosen there. Ends by throwing RunEnded or by
// returning when the job is done.
void RunDriver(Run& run);

// Everything after the menu: the reserved field, odd seeds, the run-parameter record on
// unit 11, seeding and the dispatch on the job name.
void RunJob(Run& run);

// The continuation list and the group lists that follow the proof (nothing when the bank
// has neither).
void WriteProofLists(Run& run);

// Runs the driver and turns the way the run ended into an exit status, closing all files.
// A first word --help or --version shows the usage or the version instead, and nothing else.
int RunProgram(Run& run);

}  // namespace mcexam
