// The bubbles' darkness: marks against empty bubbles, each value's own empty level, and the
// answer rows that are not printed on a sheet for a shorter bank.
#include "scan/bubble_darkness.h"

#include <gtest/gtest.h>

#include "image_damage.h"
#include "sheet_drawing.h"

namespace mcexam::scan {
namespace {

using namespace testing;
namespace geometry = mcexam::sheet_geometry;

constexpr std::size_t kAnswers = static_cast<std::size_t>(geometry::Field::kAnswers);
constexpr std::size_t kName = static_cast<std::size_t>(geometry::Field::kName);

TEST(BubbleDarkness, MarksStandOutFromEmptyBubblesWhateverTheirValue) {
  const double dpi = 150;
  GreyImage page = BlankPage(dpi);
  Homography m = PagePlacement(dpi);
  PaintSheet(page, m, {30, ""});
  // "A" marked in every name column, and answer 3 to the first question.
  PaintFilling(page, m, {"AAAAAAAAAAAAAA", "", "", "", "", "3"});
  Registration r = Register(page);
  ASSERT_TRUE(r.found) << r.problem;
  SheetDarkness d = MeasureBubbles(page, r);
  ASSERT_EQ(d[kName].size(), 14u);
  ASSERT_EQ(d[kAnswers].size(), 74u);
  for (std::size_t c = 0; c < 14; ++c) {
    EXPECT_GT(d[kName][c][0].marked, 0.75f) << "name column " << c;  // "A", marked
    for (std::size_t v = 1; v < d[kName][c].size(); ++v) {
      EXPECT_LT(std::abs(d[kName][c][v].marked), 0.06f) << "name column " << c << " value " << v;
      // The printed value makes an empty bubble grey; that is measured and taken off.
      EXPECT_GT(d[kName][c][v].interior, 0.05f);
      EXPECT_NEAR(d[kName][c][v].empty, d[kName][c][v].interior, 0.06f);
    }
  }
  // Every "A" is marked, so their empty level cannot come from themselves: it is held to
  // that of the page's empty bubbles.
  EXPECT_LT(d[kName][0][0].empty, 0.3f);
  EXPECT_GT(d[kAnswers][0][2].marked, 0.75f);
}

TEST(BubbleDarkness, AnswerRowsAfterTheBanksLastQuestionAreNotPrinted) {
  const double dpi = 150;
  GreyImage page = BlankPage(dpi);
  Homography m = PagePlacement(dpi);
  PaintSheet(page, m, {22, ""});
  // A stray mark on blank paper after the last row, where no outline is printed.
  PaintMark(page, m, BubbleAt(geometry::Field::kAnswers, 40, '2'), Mark::kFull);
  {
    for (const GreyImage& scanned : {page, Blur(page, 2)}) {
      Registration r = Register(scanned);
      ASSERT_TRUE(r.found) << r.problem;
      SheetDarkness d = MeasureBubbles(scanned, r);
      for (std::size_t q = 0; q < 74; ++q) {
        EXPECT_EQ(d[kAnswers][q][0].printed, q < 22) << "question " << q + 1;
        for (const BubbleDarkness& b : d[kAnswers][q]) {
          if (q == 40 && &b == &d[kAnswers][q][1]) continue;
          EXPECT_LT(std::abs(b.marked), 0.08f) << "question " << q + 1;
          if (q >= 22) {
            EXPECT_EQ(b.empty, 0.0f);
          }
        }
      }
      EXPECT_GT(d[kAnswers][40][1].marked, 0.75f);
    }
  }
}

}  // namespace
}  // namespace mcexam::scan
