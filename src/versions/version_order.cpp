#include "versions/version_order.h"

#include <stdexcept>

namespace mcexam {

void MakeOrder(Run&, Span1<int>, int&, int, int) { throw std::logic_error("not built yet"); }
void OrderKeys(Records&, Span1<const int>, Span1<int>, int, int, int, int) {
  throw std::logic_error("not built yet");
}
void MakeVersion(Run&, int, int) { throw std::logic_error("not built yet"); }

}  // namespace mcexam
