// The pixel limit's check and its wording.
#include "scan/pixel_limit.h"

namespace mcexam::scan {

// Words the refusal of a page that is empty or too large, and gives nothing for one within the
// limit.
std::optional<std::string> OverPixelLimit(std::int64_t width, std::int64_t height,
                                          const PixelLimit& limit) {
  std::string size = std::to_string(width) + " X " + std::to_string(height) + " PIXELS";
  if (width <= 0 || height <= 0) return "THE IMAGE HAS NO PIXELS (" + size + ")";
  // The sides are tested first, so the product is formed only for sides within max_side. By
  // default 12000 x 9000 passes that but fails at 108 million pixels.
  if (width > limit.max_side || height > limit.max_side || width * height > limit.max_pixels)
    return "THE IMAGE HAS " + size + ", ABOVE THE LIMIT OF " + DescribeLimit(limit) +
           "; IT IS NOT DECODED";
  return std::nullopt;
}

std::string DescribeLimit(const PixelLimit& limit) {
  return std::to_string(limit.max_side) + " PIXELS A SIDE AND " +
         std::to_string(limit.max_pixels / 1'000'000) + " MILLION PIXELS";
}

}  // namespace mcexam::scan
