// The run driver: initial values, the menu, the run-parameter record, seeding and one job.
#pragma once

#include <functional>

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

// Runs `job` and turns the way it ended into an exit status, closing all files: the status
// the run ended with, kInternalError (after a message) for any other exception, which can
// only be a fault of the program itself, else kOk; a file that cannot be completed when it
// is closed makes an otherwise good run fail.
int RunToExitStatus(Run& run, const std::function<void()>& job);

// Runs the driver and turns the way the run ended into an exit status, closing all files.
// A first word --help or --version shows the usage or the version instead, and nothing else.
int RunProgram(Run& run);

}  // namespace mcexam
