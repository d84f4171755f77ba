// Conversions of grading figures to integers: truncation toward zero that saturates at the
// limits of a 32-bit integer, so that no weight typed by an instructor makes one undefined.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace mcexam {

inline constexpr std::int32_t kIntLimit = std::numeric_limits<std::int32_t>::max();

// v truncated toward zero, limited to -kIntLimit..kIntLimit; NaN gives 0.
inline std::int32_t TruncateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(kIntLimit)) return kIntLimit;
  if (v <= -static_cast<double>(kIntLimit)) return -kIntLimit;
  return static_cast<std::int32_t>(v);
}

// v limited to -kIntLimit..kIntLimit.
inline std::int32_t ClampToInt(std::int64_t v) {
  if (v > kIntLimit) return kIntLimit;
  if (v < -kIntLimit) return -kIntLimit;
  return static_cast<std::int32_t>(v);
}

}  // namespace mcexam
