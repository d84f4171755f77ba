// Fuzz target: any bytes as the keyboard of a whole run started without a name, in a
// directory holding a bank, the record of an exam run of four versions, text answer files
// of four sheets (P.TXT) and of one (ONE.TXT), a reader file (P.OIR), an account file, and
// two faulty banks: BAD.QUE fails the menu's check, MISS.QUE (a question with four options)
// passes it and fails loading. The typed lines reach the name prompt, the menu and its
// pauses, the file-name retry, the job set-up review of a mainframe job, and a grading
// run's single-sheet question.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::fuzz;
  WholeRun r(Confined(Bytes(data, size)), {"mcexam"});
  PutClass(r);
  r.put("P.ANS", ExamRecord(4));
  r.put("BAD.QUE", "QQ ONE\nQQ TWO\nAA 1 (1) A (2) B (3) C (4) D (5) E\n");
  r.put("MISS.QUE", "QQ ONE\nAA 1 (1) A (2) B (3) C (4) D\n");
  r.go();
  return 0;
}
