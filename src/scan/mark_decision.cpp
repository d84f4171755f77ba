// The decision rule of a column of bubbles.
#include "scan/mark_decision.h"

#include <algorithm>

namespace mcexam::scan {

ColumnDecision DecideColumn(std::span<const float> darkness, std::string_view values,
                            const DecisionLevels& levels) {
  ColumnDecision d;
  float darkest_doubtful = 0;
  for (std::size_t i = 0; i < darkness.size(); ++i) {
    const float v = darkness[i];
    if (v >= levels.marked) {
      d.marked.push_back(static_cast<int>(i));
    } else if (!(v < levels.empty)) {
      // Doubtful; a bubble that could not be measured (not a number) is doubtful too and
      // leaves no margin to any mark beside it.
      d.doubtful.push_back(static_cast<int>(i));
      darkest_doubtful = v == v ? std::max(darkest_doubtful, v) : 1.0f;
    }
  }
  if (d.marked.size() >= 2) {
    d.verdict = Verdict::kMultiple;
  } else if (d.marked.size() == 1) {
    int m = d.marked.front();
    bool clear = d.doubtful.empty() ||
                 darkness[static_cast<std::size_t>(m)] - darkest_doubtful >= levels.margin;
    if (clear && static_cast<std::size_t>(m) < values.size()) {
      d.verdict = Verdict::kMarked;
      d.chosen = m;
      d.value = values[static_cast<std::size_t>(m)];
      return d;
    }
    d.verdict = Verdict::kUnclear;
  } else if (!d.doubtful.empty()) {
    d.verdict = Verdict::kUnclear;
  } else {
    d.verdict = Verdict::kBlank;
    return d;
  }
  d.value = '?';
  return d;
}

}  // namespace mcexam::scan
