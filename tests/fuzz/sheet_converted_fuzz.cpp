// Fuzz target: any bytes as the converted answer file (.SAN) of a grading run. The menu
// reads its header back (seeds, count, sections, spacing) and the accepted grading run
// reads its record pairs.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::fuzz;
  WholeRun r("\n-1\n");
  r.put("P.QUE", kBank);
  r.put("P.ANS", ExamRecord(60));
  r.put("P.SAN", Bytes(data, size));
  r.go();
  return 0;
}
