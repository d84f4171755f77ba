// The verdict rule's texts and its regions for the item map.
#include "report/verdict_rule.h"

#include <algorithm>

namespace mcexam::report {

// Gives verdicts their text and sweeps the verdict rule across the item map to find its regions.
// VerdictBoxes asks JudgeQuestion about points of the map and joins equal answers, first up a
// column and then across columns, so the regions follow the rule without restating its limits.
std::string VerdictText(Verdict v) {
  switch (v) {
    case Verdict::TooEasy:
      return "TOO EASY?";
    case Verdict::TooHard:
      return "TOO HARD?";
    case Verdict::CheckAnswer:
      return "CHECK ANSWER";
    case Verdict::Ok:
    case Verdict::None:
      break;
  }
  return "OK";
}

std::vector<VerdictBox> VerdictBoxes(int columns, int lowest, int highest) {
  // Each column as runs of whole discriminations with one verdict, bottom up.
  auto runs_at = [&](float p) {
    std::vector<VerdictBox> runs;
    for (int d = lowest; d <= highest; ++d) {
      Verdict v = JudgeQuestion(d, p);
      // The p range stays 0 here, since only the sweep below knows the column's edges.
      if (runs.empty() || runs.back().verdict != v)
        runs.push_back({v, 0, 0, d, d});
      else
        runs.back().d1 = d;
    }
    return runs;
  };
  std::vector<VerdictBox> boxes, open;
  for (int c = 0; c < columns; ++c) {
    double p0 = static_cast<double>(c) / columns, p1 = static_cast<double>(c + 1) / columns;
    std::vector<VerdictBox> runs = runs_at(static_cast<float>((p0 + p1) / 2));
    // One differing run closes the whole column's boxes, even those that would have continued
    // unchanged.
    bool same = runs.size() == open.size();
    for (std::size_t i = 0; same && i < runs.size(); ++i)
      same = runs[i].verdict == open[i].verdict && runs[i].d0 == open[i].d0 && runs[i].d1 == open[i].d1;
    if (same) {
      for (VerdictBox& b : open) b.p1 = p1;
      continue;
    }
    boxes.insert(boxes.end(), open.begin(), open.end());
    open = runs;
    for (VerdictBox& b : open) {
      b.p0 = p0;
      b.p1 = p1;
    }
  }
  // The boxes still open after the last column have not been stored yet.
  boxes.insert(boxes.end(), open.begin(), open.end());
  return boxes;
}

}  // namespace mcexam::report
