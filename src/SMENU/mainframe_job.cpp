/*
 * Leaves by an exception on every call, with the arguments untouched.
 */
#include "SMENU/mainframe_job.h"

#include <stdexcept>

namespace mcexam {

void WriteMainframeJob(Run&, Text<40>&, std::int32_t&, std::int32_t&, std::int32_t&,
                       std::int32_t&, std::int32_t&, Text<9>&) {
  // Declared [[noreturn]], so falling off the end would be undefined.
  throw std::logic_error("the mainframe job writer is not built yet");
}

}  // namespace mcexam
