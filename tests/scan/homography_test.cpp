// The projective map: fixed exactly by four pairs, fitted by least squares to more, refused
// for pairs that fix no map, inverted and composed.
#include "scan/homography.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mcexam::scan {
namespace {

void ExpectNear(Point a, Point b, double tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

// A frame of 530 x 720 points seen at an angle by a 600 dpi camera: a strong perspective.
const double kTilted[9] = {8.1, 0.9, 310, -0.6, 7.9, 240, 0.00021, -0.00013, 1};

TEST(Homography, FourPairsFixTheMapThatMadeThem) {
  Homography truth(kTilted);
  std::vector<PointPair> pairs;
  for (Point p : {Point{0, 0}, Point{530, 0}, Point{530, 720}, Point{0, 720}})
    pairs.push_back({p, truth.Map(p)});
  std::optional<Homography> fit = Homography::Fit(pairs);
  ASSERT_TRUE(fit);
  for (Point p : {Point{0, 0}, Point{265, 360}, Point{12.5, 700}, Point{529, 1}, Point{-40, 800}})
    ExpectNear(fit->Map(p), truth.Map(p), 1e-6, "fitted map");
  std::optional<Homography> back = fit->Inverse();
  ASSERT_TRUE(back);
  for (Point p : {Point{100, 200}, Point{400, 650}})
    ExpectNear(back->Map(fit->Map(p)), p, 1e-7, "there and back");
  ExpectNear(back->After(*fit).Map({123, 456}), {123, 456}, 1e-7, "composed with its inverse");
}

TEST(Homography, MorePairsAreFittedInTheLeastSquaresSense) {
  Homography truth(kTilted);
  std::vector<PointPair> pairs;
  // Twelve points on a grid, their images moved by a quarter pixel this way and that.
  for (int i = 0; i < 12; ++i) {
    Point p{530.0 * (i % 4) / 3, 720.0 * (i / 4) / 2};
    Point q = truth.Map(p);
    double e = (i % 2 ? 0.25 : -0.25);
    pairs.push_back({p, {q.x + e, q.y - e}});
  }
  std::optional<Homography> fit = Homography::Fit(pairs);
  ASSERT_TRUE(fit);
  for (Point p : {Point{265, 360}, Point{50, 50}, Point{480, 680}})
    ExpectNear(fit->Map(p), truth.Map(p), 0.3, "least squares");
}

TEST(Homography, PairsThatFixNoMapAreRefused) {
  auto fit = [](std::vector<PointPair> pairs) { return Homography::Fit(pairs).has_value(); };
  EXPECT_FALSE(fit({{{0, 0}, {0, 0}}, {{1, 0}, {1, 0}}, {{0, 1}, {0, 1}}}));  // three pairs
  // Three points on one line.
  EXPECT_FALSE(fit({{{0, 0}, {0, 0}}, {{1, 0}, {2, 0}}, {{2, 0}, {4, 0}}, {{0, 1}, {0, 2}}}));
  // All points the same.
  EXPECT_FALSE(fit({{{5, 5}, {1, 1}}, {{5, 5}, {2, 1}}, {{5, 5}, {2, 2}}, {{5, 5}, {1, 2}}}));
  // A quadrilateral taken to a bow tie: the map would pass the sheet through infinity.
  EXPECT_FALSE(fit({{{0, 0}, {0, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {1, 0}}, {{0, 1}, {0, 1}}}));
  EXPECT_FALSE(fit({{{0, 0}, {NAN, 0}}, {{1, 0}, {1, 0}}, {{1, 1}, {1, 1}}, {{0, 1}, {0, 1}}}));
}

}  // namespace
}  // namespace mcexam::scan
