// Fuzz target: any bytes as the answer-key file that the menu reads the previous run's
// parameters back from (seeds, count, sections, spacing, the job name). The proposed menu
// is accepted and the run it proposes is carried out on a bank and the class's answer
// files.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::fuzz;
  WholeRun r("\n-1\n");
  PutClass(r);
  r.put("P.ANS", Bytes(data, size));
  r.go();
  return 0;
}
