// Fuzz target: any bytes as a question bank, loaded and printed as a proof followed by two
// versions. Whatever the bank holds, the run must end through its own messages, never by
// a fault or a write past a table.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "driver/run_driver.h"
#include "exam/exam_printing.h"
#include "scratch_dir.h"
#include "tables/run.h"

namespace {}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam;
  if (size < 1) return 0;
  // The first byte is the question count the run declares; the rest is the bank.
  int nq = data[0] % 80;
  mcexam::testing::ScratchDir dir;
  {
    std::istringstream keyboard;
    std::ostringstream screen;
    Run run(keyboard, screen, dir.path(), [](const std::string&) { return std::nullopt; });
    {
      Records& io = run.rec;
      io.open(20, "B.QUE", OpenStatus::Unknown, false);
      io.write_record(20, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
      io.close(20);
    }
    run.rec.open(3, "B.QUE", OpenStatus::Old, false);
    run.rec.open(11, "B.ANS", OpenStatus::Unknown, true);
    run.rec.open(12, "B.OUT", OpenStatus::Unknown, true);
    run.par.IX = 19999;
    run.par.IY = 9999;
    run.par.NQ = nq;
    run.par.NEXAM = 2;
    run.par.JOBNAM = "PROOF NUM";
    run.tab.SGLSPC = (data[0] & 0x80) ? 'N' : 'Y';
    try {
      RunJob(run);
    } catch (const RunEnded&) {
    }
    run.rec.close_all();
  }
  return 0;
}
