// The decision of a column: one clear mark gives its value; nothing gives a blank; two marks,
// a doubtful bubble, or an erasure too close to the mark beside it give "?" and a flag.
#include "scan/mark_decision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace mcexam::scan {
namespace {

// The darkness that each kind of mark leaves on a bubble, in the range the reader measures
// on scans of them (see the drawn marks of the page reader's test); the other bubbles of
// the column are empty (0.02).
TEST(MarkDecision, EachKindOfMark) {
  struct Case {
    const char* mark;
    std::vector<float> darkness;  // bubbles 1 to 5
    char value;
    Verdict verdict;
  } cases[] = {
      {"full", {0.02f, 0.02f, 0.93f, 0.02f, 0.02f}, '3', Verdict::kMarked},
      {"light pencil", {0.02f, 0.48f, 0.02f, 0.02f, 0.02f}, '2', Verdict::kMarked},
      {"two thirds filled", {0.02f, 0.02f, 0.02f, 0.02f, 0.68f}, '5', Verdict::kMarked},
      {"X through it", {0.49f, 0.02f, 0.02f, 0.02f, 0.02f}, '1', Verdict::kMarked},
      {"tick", {0.02f, 0.02f, 0.02f, 0.27f, 0.02f}, '?', Verdict::kUnclear},
      {"erased, then another marked", {0.02f, 0.20f, 0.02f, 0.93f, 0.02f}, '4', Verdict::kMarked},
      {"erased, then a light mark", {0.02f, 0.17f, 0.45f, 0.02f, 0.02f}, '3', Verdict::kMarked},
      {"erased badly, then a light mark",
       {0.02f, 0.24f, 0.45f, 0.02f, 0.02f},
       '?',
       Verdict::kUnclear},
      {"erased and nothing else", {0.02f, 0.02f, 0.20f, 0.02f, 0.02f}, '?', Verdict::kUnclear},
      {"two marks", {0.93f, 0.02f, 0.02f, 0.90f, 0.02f}, '?', Verdict::kMultiple},
      {"faint smudge", {0.02f, 0.07f, 0.06f, 0.02f, 0.02f}, ' ', Verdict::kBlank},
      {"faint smudge beside a mark", {0.02f, 0.07f, 0.02f, 0.02f, 0.93f}, '5', Verdict::kMarked},
      {"nothing", {0.01f, 0.02f, 0.00f, -0.01f, 0.02f}, ' ', Verdict::kBlank},
      {"not measured", {0.02f, NAN, 0.93f, 0.02f, 0.02f}, '?', Verdict::kUnclear},
  };
  for (const Case& c : cases) {
    ColumnDecision d = DecideColumn(c.darkness, "12345");
    EXPECT_EQ(d.value, c.value) << c.mark;
    EXPECT_EQ(d.verdict, c.verdict) << c.mark;
    EXPECT_EQ(d.flagged(), c.value == '?') << c.mark;
    EXPECT_EQ(d.chosen >= 0, c.verdict == Verdict::kMarked) << c.mark;
  }
}

TEST(MarkDecision, TheBandsAndTheMarginAtTheirEdges) {
  DecisionLevels levels;
  auto value = [&](std::vector<float> d) { return DecideColumn(d, "AB", levels).value; };
  EXPECT_EQ(value({levels.empty - 0.001f, 0}), ' ');
  EXPECT_EQ(value({levels.empty, 0}), '?');
  EXPECT_EQ(value({levels.marked - 0.001f, 0}), '?');
  EXPECT_EQ(value({levels.marked, 0}), 'A');
  // A mark beside a doubtful bubble counts only by the whole margin.
  EXPECT_EQ(value({0.20f, 0.20f + levels.margin + 0.001f}), 'B');
  EXPECT_EQ(value({0.20f, 0.20f + levels.margin - 0.001f}), '?');
}

TEST(MarkDecision, TheBubblesBehindAVerdict) {
  ColumnDecision d = DecideColumn(std::vector<float>{0.9f, 0.2f, 0.02f, 0.95f, 0.3f}, "12345");
  EXPECT_EQ(d.verdict, Verdict::kMultiple);
  EXPECT_EQ(d.marked, (std::vector<int>{0, 3}));
  EXPECT_EQ(d.doubtful, (std::vector<int>{1, 4}));
  // A column of a field with more values than bubbles measured reads the same way.
  EXPECT_EQ(DecideColumn(std::vector<float>{0.02f, 0.9f}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ.,'-").value,
            'B');
  EXPECT_EQ(DecideColumn(std::vector<float>{}, "12345").verdict, Verdict::kBlank);
}

}  // namespace
}  // namespace mcexam::scan
