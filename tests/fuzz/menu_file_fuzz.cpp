// Fuzz target: any bytes as the menu file of a whole run in a directory holding a bank,
// text and reader answer files and an account file. The menu proposes what the file holds
// and the keyboard accepts it, so any run type, file name, spacing, seeds, count and item
// 12 pairs in the file are carried out.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::fuzz;
  // Accepts the menu, then answers a single-sheet question (or a pause) with -1.
  WholeRun r("\n-1\n");
  PutClass(r);
  r.put("P.MNU", Confined(Bytes(data, size)));
  r.go();
  return 0;
}
