#include "SRCDCHK/grading.h"

#include <stdexcept>

namespace mcexam {

void RCDCHK(Run&, int, int, int) { throw std::logic_error("grading is not built yet"); }
void GradeAnswerSheets(Run&, int, int, int) { throw std::logic_error("grading is not built yet"); }

}  // namespace mcexam
