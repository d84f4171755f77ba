// The page geometry: orientation and paper, and that the columns and lines a page is laid
// out for fit within its margins in a Courier whose lines do not touch.
#include "pdf/pdf_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace mcexam::pdf {
namespace {

TEST(PageGeometry, TheTextFitsWithinHalfInchMargins) {
  const double margin = 36, eps = 1e-6;
  for (Paper paper : {Paper::kLetter, Paper::kA4}) {
    for (int widest : {0, 85, 90, 91, 132, 200, 264, 1000}) {
      for (int longest : {0, 40, 66, 80, 88, 200}) {
        PageGeometry g = GeometryFor(paper, widest, longest);
        std::string name = std::string(paper == Paper::kA4 ? "A4" : "letter") + ", widest " +
                           std::to_string(widest) + ", longest " + std::to_string(longest);
        double shorter = paper == Paper::kA4 ? 595.276 : 612,
               longer = paper == Paper::kA4 ? 841.89 : 792;
        EXPECT_EQ(g.landscape, widest > 90) << name;
        EXPECT_EQ(g.width, g.landscape ? longer : shorter) << name;
        EXPECT_EQ(g.height, g.landscape ? shorter : longer) << name;
        EXPECT_EQ(g.columns, g.landscape ? std::clamp(widest, 132, 264) : 90) << name;
        EXPECT_EQ(g.lines, std::clamp(longest, 66, 88)) << name;

        EXPECT_DOUBLE_EQ(g.pitch, 0.6 * g.font_size) << name;
        EXPECT_GE(g.left, margin - eps) << name;
        EXPECT_LE(g.left + g.columns * g.pitch, g.width - margin + eps) << name;
        // Courier reaches 0.629 em above its baseline and 0.157 em below.
        EXPECT_LE(g.baseline(1) + 0.629 * g.font_size, g.height - margin + eps) << name;
        EXPECT_GE(g.baseline(g.lines) - 0.157 * g.font_size, margin - eps) << name;
        EXPECT_GE(g.leading, 0.9 * g.font_size - eps) << name;
      }
    }
  }
}

// Exams on letter paper print at 10 points, twelve characters an inch, with the 90
// columns filling the width between the margins.
TEST(PageGeometry, ExamsOnLetterPaperPrintTwelveCharactersAnInch) {
  PageGeometry g = GeometryFor(Paper::kLetter, 85, 64);
  EXPECT_DOUBLE_EQ(g.font_size, 10);
  EXPECT_DOUBLE_EQ(g.left, 36);
  EXPECT_DOUBLE_EQ(g.leading, 720.0 / 66);
  // Landscape letter holds 132 columns and 66 lines at the same size of type, about 9 points.
  PageGeometry w = GeometryFor(Paper::kLetter, 132, 66);
  EXPECT_NEAR(w.font_size, 9.09, 0.01);
  EXPECT_NEAR(w.left, 36, 1e-9);
}

}  // namespace
}  // namespace mcexam::pdf
