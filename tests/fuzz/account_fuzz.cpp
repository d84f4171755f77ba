// Fuzz target: any bytes as the account file TOLACC.DAT of a mainframe job. The menu and
// the job set-up review are accepted as proposed, and the job file and the transfer
// instructions are written for an exam, proof or grading job (chosen by the first byte).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::fuzz;
  if (size < 1) return 0;
  static const char* const kJobs[] = {"TOLEXAM", "TOLPRO", "TOLGRADE"};
  WholeRun r("");
  PutClass(r);
  r.put("P.MNU", MenuFile(kJobs[data[0] % 3], "3"));
  r.put("TOLACC.DAT", Bytes(data + 1, size - 1));
  r.go();
  return 0;
}
