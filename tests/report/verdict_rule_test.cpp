// The verdict rule where it turns, and the item map's regions drawn from it.
#include "report/verdict_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>


namespace mcexam::report {
namespace {

TEST(VerdictRule, TheThresholdsWhereTheyTurn) {
  struct Case {
    int d;
    float p;
    Verdict v;
  } cases[] = {
      {15, 0.5f, Verdict::CheckAnswer}, {16, 0.5f, Verdict::Ok},
      {16, 0.3f, Verdict::TooHard},     {20, 0.25f, Verdict::TooHard},
      {21, 0.25f, Verdict::Ok},         {5, 0.9f, Verdict::CheckAnswer},
      {6, 0.9f, Verdict::TooEasy},      {20, 0.85f, Verdict::TooEasy},
      {0, 1.0f, Verdict::CheckAnswer},  {1, 1.0f, Verdict::TooEasy},
      {-40, 0.2f, Verdict::CheckAnswer}, {100, 1.0f, Verdict::Ok},
  };
  for (const Case& c : cases) EXPECT_EQ(JudgeQuestion(c.d, c.p), c.v) << c.d << " " << c.p;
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
        ASSERT_EQ(b.verdict, JudgeQuestion(d, p)) << c << " " << d;
      }
  }
  for (int n : covered) ASSERT_EQ(n, 1);
  // Merged: far fewer boxes than columns (the threshold steps every 1.8 per cent above 73).
  EXPECT_LT(boxes.size(), 100u);
}

}  // namespace
}  // namespace mcexam::report
