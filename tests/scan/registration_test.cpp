// Registration: the corner marks found where the page's own map put them, the sheet's top
// told by the orientation mark however the page lies, and pages without a sheet refused.
#include "scan/registration.h"

#include <gtest/gtest.h>

#include <string>

#include "image_damage.h"
#include "sheet_drawing.h"

namespace mcexam::scan {
namespace {

using namespace testing;

constexpr double kDpi = 100;

Homography Matrix(std::initializer_list<double> m) {
  double h[9];
  std::copy(m.begin(), m.end(), h);
  return Homography(h);
}

const GreyImage& Sheet() {
  static const GreyImage sheet = DrawnSheet(kDpi, {"LEE ANN", "123", "", "", "12345", "12345"});
  return sheet;
}

TEST(Registration, FindsTheCornersHoweverThePageLies) {
  const GreyImage& sheet = Sheet();
  const int w = sheet.width, h = sheet.height;
  PointPair photo[4] = {{{0, 0}, {130, 90}},
                        {{double(w), 0}, {w + 10.0, 60}},
                        {{double(w), double(h)}, {w + 60.0, h + 130.0}},
                        {{0, double(h)}, {40, h + 80.0}}};
  struct Case {
    const char* how;
    Homography damage;  // page of the drawn sheet to the scanned page
    int width, height;
    int quarter_turns;
  } cases[] = {
      {"upright", Homography(), w, h, 0},
      {"turned 4 degrees", Similarity(sheet, 4, 1), w, h, 0},
      {"turned -3 degrees and shifted", Similarity(sheet, -3, 1, 10, 10), w, h, 0},
      {"upside down", Similarity(sheet, 180, 1), w, h, 2},
      {"upside down and turned 2 degrees", Similarity(sheet, 182, 1), w, h, 2},
      {"a quarter turn clockwise", Matrix({0, -1, double(h), 1, 0, 0, 0, 0, 1}), h, w, 1},
      {"a quarter turn anticlockwise", Matrix({0, 1, 0, -1, 0, double(w), 0, 0, 1}), h, w, 3},
      {"scaled to 150 dpi", Matrix({1.5, 0, 0, 0, 1.5, 0, 0, 0, 1}), w * 3 / 2, h * 3 / 2, 0},
      {"scaled to 80 dpi on a wider page", Matrix({0.8, 0, 60, 0, 0.8, 30, 0, 0, 1}), w, h, 0},
      {"photographed at an angle", *Homography::Fit(photo), w + 200, h + 230, 0},
  };
  for (const Case& c : cases) {
    GreyImage page = Warp(sheet, c.damage, c.width, c.height, 200);
    Registration r = Register(page);
    ASSERT_TRUE(r.found) << c.how << ": " << r.problem;
    EXPECT_EQ(r.quarter_turns, c.quarter_turns) << c.how;
    EXPECT_LT(r.ink, 60) << c.how;
    Homography expected = c.damage.After(PagePlacement(kDpi));
    for (std::size_t i = 0; i < 4; ++i) {
      Point want = expected.Map({sheet_geometry::kCorners[i].x, sheet_geometry::kCorners[i].y});
      EXPECT_NEAR(r.corners[i].x, want.x, 0.8) << c.how << " corner " << i;
      EXPECT_NEAR(r.corners[i].y, want.y, 0.8) << c.how << " corner " << i;
    }
    // The map takes any frame point where the damage took it.
    Point centre = r.frame_to_page.Map({265, 360}), want = expected.Map({265, 360});
    EXPECT_NEAR(centre.x, want.x, 1.0) << c.how;
    EXPECT_NEAR(centre.y, want.y, 1.0) << c.how;
    EXPECT_GT(r.paper.At(centre.x, centre.y), 190) << c.how;
  }
}

TEST(Registration, PaperLevelsFollowUnevenLight) {
  GreyImage page = Shade(Sheet(), 0.45, 1.0);
  Registration r = Register(page);
  ASSERT_TRUE(r.found) << r.problem;
  // Left and right of the page the paper is as light as the light there.
  EXPECT_NEAR(r.paper.At(40, 600), 0.47 * kPaper, 8);
  EXPECT_NEAR(r.paper.At(page.width - 40, 600), 0.99 * kPaper, 8);
  EXPECT_LT(r.Darkness(page, {265, 420}), 0.1f);  // blank paper between the fields
  EXPECT_GT(r.Darkness(page, {0, 0}), 0.9f);      // the top-left mark
}

// Pages that hold no sheet, or hold one that cannot be read as a whole.
TEST(Registration, PagesWithoutASheet) {
  const GreyImage& sheet = Sheet();
  Homography m = PagePlacement(kDpi);
  // A photo: a sky, a dark frame, blocks and discs of every size, some of them square.
  GreyImage photo(900, 1200, 200);
  for (int y = 0; y < photo.height; ++y)
    for (int x = 0; x < photo.width; ++x) photo.at(x, y) = static_cast<std::uint8_t>(120 + y / 12);
  Noise n(42);
  for (int k = 0; k < 60; ++k) {
    double x = 900 * n.Unit(), y = 1200 * n.Unit(), s = 6 + 60 * n.Unit();
    const double place[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (k % 2)
      PaintRect(photo, Homography(place), x, y, x + s, y + s * (0.5 + n.Unit()), 20);
    else
      PaintEllipse(photo, Homography(place), {x, y}, s / 2, s / 2, 30);
  }
  GreyImage no_orientation = sheet;
  const auto o = sheet_geometry::kOrientationMark;
  PaintRect(no_orientation, m, o.x - 6, o.y - 6, o.x + 6, o.y + 6, kPaper, 1, true);
  GreyImage corner_cut = Turn(sheet, 0, 1, -60, 0);  // the left marks off the page
  GreyImage inked_quiet_zone = sheet;
  PaintRect(inked_quiet_zone, m, 520, 700, 526, 712);  // a blot beside the bottom-right mark
  struct Case {
    const char* page;
    GreyImage image;
    const char* problem;
  } cases[] = {
      {"white", GreyImage(850, 1100, 245), "THE FOUR CORNER MARKS ARE NOT ON THE PAGE"},
      {"black", GreyImage(850, 1100, 5), "THE FOUR CORNER MARKS ARE NOT ON THE PAGE"},
      {"tiny", GreyImage(20, 20, 245), "THE FOUR CORNER MARKS ARE NOT ON THE PAGE"},
      {"empty", GreyImage(), "THE FOUR CORNER MARKS ARE NOT ON THE PAGE"},
      {"a photo", photo, "NO SHEET FOUND"},
      {"a sheet without its orientation mark", no_orientation, "NO ORIENTATION MARK"},
      {"a sheet with two corners off the page", corner_cut, "NO SHEET FOUND"},
      {"a blot beside a corner mark", inked_quiet_zone, "NO SHEET FOUND"},
  };
  for (const Case& c : cases) {
    Registration r = Register(c.image);
    EXPECT_FALSE(r.found) << c.page;
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << c.page << ": " << r.problem;
    EXPECT_EQ(r.problem.find("NO SHEET FOUND"), 0u) << c.page;
  }
}

}  // namespace
}  // namespace mcexam::scan
