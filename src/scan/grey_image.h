// A grey page image, the form every decoder hands its pages on in: one byte a pixel, 0 black
// to 255 white, rows from the top. Owned by value, so that a page moves between threads
// without sharing anything of the libraries that decoded it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mcexam::scan {

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height bytes, row after row

  GreyImage() = default;
  GreyImage(int w, int h, std::uint8_t fill = 255)
      : width(w),
        height(h),
        pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  bool empty() const { return width <= 0 || height <= 0; }
  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  std::uint8_t& at(int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  // The grey level at a point between pixel centres (pixel (i, j) has its centre at
  // (i + 0.5, j + 0.5)), interpolated from the four nearest pixels; outside the image the
  // nearest edge pixel.
  float Sample(double x, double y) const;
};

// The image reduced by a whole factor: each pixel the mean of a factor x factor block (the
// last part-blocks at the right and bottom left out).
GreyImage Reduced(const GreyImage& image, int factor);

}  // namespace mcexam::scan
