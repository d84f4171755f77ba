// The largest page image the reader decodes. A page's size is read from the file's header
// (or computed from a PDF page's box and the render resolution) before anything is decoded,
// so that a file claiming a huge image is refused without the memory for it being taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mcexam::scan {

struct PixelLimit {
  // Letter or A4 at 600 dpi is about 5100 x 7000 pixels (36 million); a phone photo has
  // 12 to 50 million.
  int max_side = 12000;
  std::int64_t max_pixels = 100'000'000;
};

// Why a page of `width` x `height` pixels is not decoded, or nothing when it may be.
std::optional<std::string> OverPixelLimit(std::int64_t width, std::int64_t height,
                                          const PixelLimit& limit);

// The limit as the help text states it.
std::string DescribeLimit(const PixelLimit& limit);

}  // namespace mcexam::scan
