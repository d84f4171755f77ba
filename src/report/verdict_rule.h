// The regions of the verdict rule (tables/item_verdicts.h) on the report's item map.
#pragma once

#include <string>
#include <vector>

#include "tables/item_verdicts.h"

namespace mcexam::report {

using mcexam::Verdict;

// The verdict's text as the item file gives it.
std::string VerdictText(Verdict v);

// The rule as rectangles of the item map: p from p0 to p1 (fractions) and every whole
// discrimination from d0 to d1 share one verdict. The p axis is cut into `columns` equal
// parts, each judged at its middle; neighbouring parts that judge alike are merged.
struct VerdictBox {
  Verdict verdict;
  double p0, p1;
  int d0, d1;
};
std::vector<VerdictBox> VerdictBoxes(int columns, int lowest = -100, int highest = 100);

}  // namespace mcexam::report
