// Fuzz target: any bytes as the keyboard of a whole run started without a name, in a
// directory holding a bank, the record of an exam run of four versions, text answer files
// of four sheets (P.TXT) and of one (ONE.TXT), a reader file (P.OIR) and an account file.
// The typed lines reach the name prompt, the menu and its pauses, the file-name retry, the
// job set-up review of a mainframe job, and a grading run's single-sheet question.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::fuzz;
  WholeRun r(Confined(Bytes(data, size)), {"mcexam"});
  PutClass(r);
  r.put("P.ANS", ExamRecord(4));
  r.go();
  return 0;
}
