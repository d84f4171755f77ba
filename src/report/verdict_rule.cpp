// The verdict rule, step by step in single precision as the item table applies it, and
// its regions for the item map.
#include "report/verdict_rule.h"

#include <algorithm>

namespace mcexam::report {

std::string VerdictText(Verdict v) {
  switch (v) {
    case Verdict::kTooEasy:
      return "TOO EASY?";
    case Verdict::kTooHard:
      return "TOO HARD?";
    case Verdict::kCheckAnswer:
      return "CHECK ANSWER";
    case Verdict::kOk:
      break;
  }
  return "OK";
}

int DiscriminationThreshold(float p) {
  float hundred_p = 100.0f * p;
  float below = 27.0f - hundred_p;
  float raised = below + 73.0f;
  float scaled = raised * 15.0f;
  float h = scaled / 27.0f;
  return std::clamp(static_cast<int>(h), 0, 15);
}

Verdict Judge(int discrimination, float p) {
  if (discrimination <= DiscriminationThreshold(p)) return Verdict::kCheckAnswer;
  if (p <= 0.3f && discrimination <= 20) return Verdict::kTooHard;
  if (discrimination <= 20 && p >= 0.85f) return Verdict::kTooEasy;
  return Verdict::kOk;
}

std::vector<VerdictBox> VerdictBoxes(int columns, int lowest, int highest) {
  // Each column as runs of whole discriminations with one verdict, bottom up.
  auto runs_at = [&](float p) {
    std::vector<VerdictBox> runs;
    for (int d = lowest; d <= highest; ++d) {
      Verdict v = Judge(d, p);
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
  boxes.insert(boxes.end(), open.begin(), open.end());
  return boxes;
}

}  // namespace mcexam::report
