// Keeping the decoding libraries quiet.
#include "scan/page_image.h"

#include <allheaders.h>
#include <poppler-global.h>

#include <mutex>

namespace mcexam::scan {

namespace {
void Ignore(const std::string&, void*) {}
}  // namespace

void QuietDecoders() {
  static std::once_flag once;
  std::call_once(once, [] {
    setMsgSeverity(L_SEVERITY_NONE);
    poppler::set_debug_error_function(Ignore, nullptr);
  });
}

}  // namespace mcexam::scan
