/*
 * Throws std::logic_error on every call, before the run is touched.
 */
#include "SEXAM/exam_printing.h"

#include <stdexcept>

namespace mcexam {

void PrintExams(Run&, int, int) { throw std::logic_error("exam printing is not built yet"); }

}  // namespace mcexam
