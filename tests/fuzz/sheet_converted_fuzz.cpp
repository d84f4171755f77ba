// Fuzz target: any bytes as the converted answer file (.SAN) of a grading run. The menu
// reads its header back (seeds, count, sections, spacing) and the accepted grading run
// reads its record pairs.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::fuzz;
  GradeSheetFile("\n-1\n", "P.SAN", Bytes(data, size));
  return 0;
}
