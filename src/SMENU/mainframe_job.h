// The mainframe batch job: the job file with the in-stream bank and parameters, and the
// transfer instructions.
#pragma once

#include "driver/run.h"

namespace mcexam {

// Writes the job file and the instructions and ends the run; never returns.
[[noreturn]] void WriteMainframeJob(Run& run, Text<40>& QFNAME, std::int32_t& IX,
                                    std::int32_t& IY, std::int32_t& NDBLSP, std::int32_t& NQ,
                                    std::int32_t& NEXAM, Text<9>& JOBNAM);

}  // namespace mcexam
