// The run-type rules: columns of a job name compared with the spellings a rule takes.
#include "setup/run_type.h"

namespace mcexam {

bool RunTypeRule::operator()(std::string_view name) const {
  for (std::size_t k = 0; k < count_; ++k) {
    std::string_view spelling = spellings_[k];
    bool same = true;
    for (std::size_t i = 0; i < spelling.size() && same; ++i) {
      std::size_t at = static_cast<std::size_t>(first_ - 1) + i;
      char c = at < name.size() ? name[at] : ' ';
      same = c == spelling[i];
    }
    if (same) return true;
  }
  return false;
}

}  // namespace mcexam
