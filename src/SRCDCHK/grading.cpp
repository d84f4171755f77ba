// Grading of the answer sheets. The reading and grading passes are not part of this build
// yet: a grading run says so plainly instead of printing results it cannot compute.
#include "SRCDCHK/grading.h"

namespace mcexam {

namespace {

[[noreturn]] void NotAvailable(Run& run) {
  for (int unit : {kScreen, 12})
    run.rec.write(unit, "(A,/,A)", " GRADING OF ANSWER SHEETS IS NOT AVAILABLE IN THIS VERSION",
                  " OF THE PROGRAM; NO SCORES HAVE BEEN COMPUTED.");
  run.rec.end_run(exit_status::kFailed);
}

}  // namespace

void RCDCHK(Run& run, int, int, int) { NotAvailable(run); }
void GradeAnswerSheets(Run& run, int, int, int) { NotAvailable(run); }

}  // namespace mcexam
