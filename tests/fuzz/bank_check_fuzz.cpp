// Fuzz target: any bytes as the question bank of a whole run. The menu's check counts the
// bank (or stops at its pause), and a bank that passes is loaded and printed as a proof
// followed by two double-spaced versions; the run must end through its own messages.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::fuzz;
  WholeRun r("");
  r.put("P.QUE", Bytes(data, size));
  std::string menu = MenuFile("PROOF", "2");
  menu.replace(menu.find("SINGLE"), 6, "DOUBLE");
  r.put("P.MNU", menu);
  r.go();
  return 0;
}
