// Fuzz target: any bytes as the text answer-sheet file (.TXT) of a grading run after an exam
// run of 60 versions: read, listed, graded, scored, analysed and checked for collusion.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::fuzz;
  // Accepts the proposed grading run; -1 grades a class of one sheet.
  GradeSheetFile("\n-1\n", "P.TXT", Bytes(data, size));
  return 0;
}
