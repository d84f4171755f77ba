#include "versions/random.h"

#include <stdexcept>

namespace mcexam {

void RanSet(RandomState&, std::int32_t, std::int32_t) {}
std::int32_t RanNext(RandomState&) { throw std::logic_error("the generator is not built yet"); }
int RandomIndex(std::int32_t) { throw std::logic_error("the generator is not built yet"); }

}  // namespace mcexam
