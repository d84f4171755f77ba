// Bilinear sampling of a grey image.
#include "scan/grey_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mcexam::scan {

// Reads grey levels between pixels and shrinks pages by whole factors. Sample blends the four
// pixels around a point, and gives white for an empty image or a coordinate that is not finite.
// Reduced averages blocks in integer arithmetic, independently of Sample.
float GreyImage::Sample(double x, double y) const {
  if (empty() || !std::isfinite(x) || !std::isfinite(y)) return 255.0f;
  // Moves pixel centres onto whole indexes: x = 2.5 reads pixel 2 alone, x = 3.0 blends pixels 2
  // and 3 equally.
  double fx = std::clamp(x - 0.5, 0.0, static_cast<double>(width - 1));
  double fy = std::clamp(y - 0.5, 0.0, static_cast<double>(height - 1));
  int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
  double ax = fx - x0, ay = fy - y0;
  double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * ax;
  double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * ax;
  return static_cast<float>(top + (bottom - top) * ay);
}

GreyImage Reduced(const GreyImage& page, int factor) {
  if (factor <= 1) return page;
  GreyImage out(page.width / factor, page.height / factor);
  // One running sum per output column lets the source be read row by row.
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(out.width));
  const std::uint32_t n = static_cast<std::uint32_t>(factor * factor);
  for (int y = 0; y < out.height; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int dy = 0; dy < factor; ++dy) {
      const std::uint8_t* row = &page.pixels[static_cast<std::size_t>(y * factor + dy) *
                                             static_cast<std::size_t>(page.width)];
      for (int x = 0; x < out.width; ++x) {
        std::uint32_t s = 0;
        for (int dx = 0; dx < factor; ++dx) s += row[x * factor + dx];
        sums[static_cast<std::size_t>(x)] += s;
      }
    }
    // Adding n / 2 rounds to nearest: with factor 2, a sum of 10 gives (10 + 2) / 4 = 3.
    for (int x = 0; x < out.width; ++x)
      out.at(x, y) = static_cast<std::uint8_t>((sums[static_cast<std::size_t>(x)] + n / 2) / n);
  }
  return out;
}

}  // namespace mcexam::scan
