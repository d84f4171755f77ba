// Fuzz target: any bytes as the optical reader's raw answer file (.OIR or .DSA) of a grading
// run after an exam run of 60 versions. The menu converts it into a .SAN file (all
// sections, or section 15 only) and the run grades what the conversion kept. The first
// byte chooses the file's name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::fuzz;
  if (size < 1) return 0;
  static const char* const kItems[] = {"P.OIR", "P.DSA", "P.OIR:15", "P.DSA:15", "p.oir"};
  const std::string item = kItems[data[0] % 5];
  GradeSheetFile("4," + item + "\n\n-1\n", item.substr(0, 5), Bytes(data + 1, size - 1));
  return 0;
}
