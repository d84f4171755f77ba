// The damage the tests do to pages: each transform does what it says and nothing else, and
// the same seed gives the same noise.
#include "image_damage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mcexam::scan::testing {
namespace {

// A white image with one black square of `side` pixels at (x, y).
GreyImage Square(int w, int h, int x, int y, int side) {
  GreyImage img(w, h, 250);
  for (int j = y; j < y + side; ++j)
    for (int i = x; i < x + side; ++i) img.at(i, j) = 10;
  return img;
}

// The centre of the dark pixels (below 128).
Point DarkCentre(const GreyImage& img) {
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.at(x, y) < 128) sx += x + 0.5, sy += y + 0.5, ++n;
  return n ? Point{sx / n, sy / n} : Point{NAN, NAN};
}

double Mean(const GreyImage& img) {
  double s = 0;
  for (std::uint8_t p : img.pixels) s += p;
  return s / static_cast<double>(img.pixels.size());
}

TEST(ImageDamage, GeometricTransformsMoveTheSquareWhereTheyShould) {
  const GreyImage img = Square(200, 100, 140, 20, 10);  // centre (145, 25)
  struct Case {
    const char* what;
    GreyImage out;
    Point centre;
    int width, height;
  } cases[] = {
      {"a quarter turn clockwise about the centre", Turn(img, 90), {125, 95}, 200, 100},
      {"half a turn", Turn(img, 180), {55, 75}, 200, 100},
      {"upside down", UpsideDown(img), {55, 75}, 200, 100},
      {"scaled by 2 about the centre", Turn(img, 0, 2), {190, 0}, 200, 100},
      {"shifted", Turn(img, 0, 1, -30, 12), {115, 37}, 200, 100},
      {"rescaled to half", Rescale(img, 0.5), {72.5, 12.5}, 100, 50},
      {"in perspective with nothing drawn in", Perspective(img, 0, 0, 10), {155, 35}, 220, 120},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.out.width, c.width) << c.what;
    EXPECT_EQ(c.out.height, c.height) << c.what;
    Point p = DarkCentre(c.out);
    if (std::string(c.what).starts_with("scaled")) {
      // The square's centre lands at (190, -25): only its lower part stays on the canvas.
      EXPECT_NEAR(p.x, 190, 1.5) << c.what;
      continue;
    }
    EXPECT_NEAR(p.x, c.centre.x, 1) << c.what;
    EXPECT_NEAR(p.y, c.centre.y, 1) << c.what;
  }
  // The perspective draws the top edge in and the left edge down.
  GreyImage tilted = Perspective(img, 0.1, 0.2, 0);
  EXPECT_EQ(tilted.at(5, 5), 128);       // outside the page: background
  EXPECT_EQ(tilted.at(100, 50), 250);    // inside it
  EXPECT_LT(DarkCentre(tilted).x, 145);  // the top right drawn in towards the middle
}

TEST(ImageDamage, NoiseBlurLightAndJpeg) {
  const GreyImage img = Square(120, 80, 50, 30, 20);
  GreyImage speckled = Speckle(img, 0.05, 7);
  int changed = 0;
  for (std::size_t i = 0; i < img.pixels.size(); ++i)
    changed += speckled.pixels[i] != img.pixels[i];
  EXPECT_NEAR(changed / static_cast<double>(img.pixels.size()), 0.05, 0.01);
  EXPECT_EQ(Speckle(img, 0.05, 7).pixels, speckled.pixels);  // the seed fixes the noise
  EXPECT_NE(Speckle(img, 0.05, 8).pixels, speckled.pixels);

  const GreyImage grey(120, 80, 128);
  GreyImage grainy = Grain(grey, 30, 3);
  EXPECT_NEAR(Mean(grainy), 128, 0.5);
  int most = 0;
  for (std::size_t i = 0; i < grey.pixels.size(); ++i)
    most = std::max(most, std::abs(grainy.pixels[i] - grey.pixels[i]));
  EXPECT_LE(most, 30);
  EXPECT_GT(most, 20);

  GreyImage blurred = Blur(img, 2);
  EXPECT_NEAR(Mean(blurred), Mean(img), 1.0);  // ink is spread, not lost
  EXPECT_GT(blurred.at(50, 30), 60);           // the square's corner softened
  EXPECT_EQ(blurred.at(60, 40), 10);           // its middle still solid
  EXPECT_EQ(blurred.at(5, 5), 250);

  GreyImage shaded = Shade(img, 0.5, 1.0);
  EXPECT_EQ(shaded.at(0, 0), 125);
  EXPECT_EQ(shaded.at(119, 0), 250);

  GreyImage jpeg = Jpeg(img, 15);
  EXPECT_EQ(jpeg.width, img.width);
  EXPECT_NEAR(Mean(jpeg), Mean(img), 3.0);
  EXPECT_NE(jpeg.pixels, img.pixels);  // artefacts around the square's edges
  EXPECT_NEAR(DarkCentre(jpeg).x, 60, 0.5);
}

}  // namespace
}  // namespace mcexam::scan::testing
