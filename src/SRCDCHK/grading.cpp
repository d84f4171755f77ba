// Grading of the answer sheets. The reading and grading passes are not part of this build
// yet: the reading pass reads nothing, and the grading pass says plainly that no scores
// were computed instead of printing results it cannot compute.
#include "SRCDCHK/grading.h"

namespace mcexam {

void RCDCHK(Run&, int, int, int) {}

void GradeAnswerSheets(Run& run, int, int, int) {
  for (int unit : {kScreen, 12})
    run.rec.write(unit, "(A,/,A)", " GRADING OF ANSWER SHEETS IS NOT AVAILABLE IN THIS VERSION",
                  " OF THE PROGRAM; NO SCORES HAVE BEEN COMPUTED.");
  run.rec.end_run(exit_status::kFailed);
}

}  // namespace mcexam
