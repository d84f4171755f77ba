// The rule by which the item table judges a question from its fraction right p and its
// discrimination index, stated once for the report's item map. Grading applies the same
// rule in src/grading/item_analysis.cpp (DiscriminationThreshold and JudgeQuestion); the
// report cannot include grading's code, so the tests hold the two against each other on a
// grid of (p, discrimination).
#pragma once

#include <string>
#include <vector>

namespace mcexam::report {

enum class Verdict { kOk, kTooEasy, kTooHard, kCheckAnswer };

// The verdict's text as the item file gives it.
std::string VerdictText(Verdict v);

// The discrimination at or below which a question is judged CHECK ANSWER: 15 up to p =
// 0.73, falling to 0 at p = 1.
int DiscriminationThreshold(float p);

// CHECK ANSWER at or below the threshold; else TOO HARD? for p up to 0.3 and a
// discrimination up to 20; else TOO EASY? for p from 0.85 and a discrimination up to 20;
// else OK.
Verdict Judge(int discrimination, float p);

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
