// The rule by which the item table judges a question from its fraction right p and its
// discrimination index (top 27 per cent right less bottom 27 per cent right). Grading
// applies it to every question; the results report draws its regions on the item map.
#pragma once

namespace mcexam {

// The verdicts of the item analysis.
enum class Verdict : int { None = 0, Ok = 1, TooEasy = 2, CheckAnswer = 3, TooHard = 4 };

// The discrimination threshold h at the fraction right p: 15 up to p = 0.73, falling to 0
// at p = 1. Each step is rounded to single precision, and h is truncated.
inline int DiscriminationThreshold(float p) {
  float hundred_p = 100.0f * p;
  float below = 27.0f - hundred_p;
  float raised = below + 73.0f;
  float scaled = raised * 15.0f;
  float h = scaled / 27.0f;
  return h <= 0.0f ? 0 : h >= 15.0f ? 15 : static_cast<int>(h);
}

// CHECK ANSWER at or below the threshold; else TOO HARD? for p up to 0.3 and a
// discrimination up to 20; else TOO EASY? for p from 0.85 and a discrimination up to 20;
// else OK.
inline Verdict JudgeQuestion(int disc, float p) {
  if (disc <= DiscriminationThreshold(p)) return Verdict::CheckAnswer;
  if (p <= 0.3f && disc <= 20) return Verdict::TooHard;
  if (disc <= 20 && p >= 0.85f) return Verdict::TooEasy;
  return Verdict::Ok;
}

}  // namespace mcexam
