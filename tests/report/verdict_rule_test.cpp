// The report's statement of the verdict rule against the rule grading applies, on a grid
// of fractions right and discriminations, and the regions drawn from it.
#include "report/verdict_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "grading/item_analysis.h"

namespace mcexam::report {
namespace {

Verdict FromGrading(mcexam::Verdict v) {
  switch (v) {
    case mcexam::Verdict::TooEasy:
      return Verdict::kTooEasy;
    case mcexam::Verdict::TooHard:
      return Verdict::kTooHard;
    case mcexam::Verdict::CheckAnswer:
      return Verdict::kCheckAnswer;
    default:
      return Verdict::kOk;
  }
}

TEST(VerdictRule, AgreesWithGradingOnAGrid) {
  // Every fraction right in steps of 1/20000 (the item file's four decimals and the steps
  // between them) and every discrimination the item table can give, a little beyond.
  int disagreements = 0;
  for (int k = 0; k <= 20000; ++k) {
    float p = static_cast<float>(k) / 20000.0f;
    ASSERT_EQ(DiscriminationThreshold(p), mcexam::DiscriminationThreshold(p)) << p;
    for (int d = -110; d <= 110; ++d)
      if (Judge(d, p) != FromGrading(mcexam::JudgeQuestion(d, p))) ++disagreements;
  }
  EXPECT_EQ(disagreements, 0);
}

TEST(VerdictRule, TheThresholdsWhereTheyTurn) {
  struct Case {
    int d;
    float p;
    Verdict v;
  } cases[] = {
      {15, 0.5f, Verdict::kCheckAnswer}, {16, 0.5f, Verdict::kOk},
      {16, 0.3f, Verdict::kTooHard},     {20, 0.25f, Verdict::kTooHard},
      {21, 0.25f, Verdict::kOk},         {5, 0.9f, Verdict::kCheckAnswer},
      {6, 0.9f, Verdict::kTooEasy},      {20, 0.85f, Verdict::kTooEasy},
      {0, 1.0f, Verdict::kCheckAnswer},  {1, 1.0f, Verdict::kTooEasy},
      {-40, 0.2f, Verdict::kCheckAnswer}, {100, 1.0f, Verdict::kOk},
  };
  for (const Case& c : cases) EXPECT_EQ(Judge(c.d, c.p), c.v) << c.d << " " << c.p;
}

TEST(VerdictRule, RegionsCoverTheMapOnceWithTheRulesVerdicts) {
  const int columns = 1000;
  std::vector<VerdictBox> boxes = VerdictBoxes(columns);
  // Every cell of the map in exactly one box, and that box's verdict the rule's at the
  // cell's middle.
  std::vector<int> covered(static_cast<std::size_t>(columns) * 201, 0);
  for (const VerdictBox& b : boxes) {
    ASSERT_LT(b.p0, b.p1);
    ASSERT_LE(b.d0, b.d1);
    for (int c = static_cast<int>(std::lround(b.p0 * columns)); c < std::lround(b.p1 * columns); ++c)
      for (int d = b.d0; d <= b.d1; ++d) {
        ++covered[static_cast<std::size_t>(c) * 201 + static_cast<std::size_t>(d + 100)];
        float p = static_cast<float>((c + 0.5) / columns);
        ASSERT_EQ(b.verdict, FromGrading(mcexam::JudgeQuestion(d, p))) << c << " " << d;
      }
  }
  for (int n : covered) ASSERT_EQ(n, 1);
  // Merged: far fewer boxes than columns (the threshold steps every 1.8 per cent above 73).
  EXPECT_LT(boxes.size(), 100u);
}

}  // namespace
}  // namespace mcexam::report
