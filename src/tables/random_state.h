// The state of the run's random number generator: two multiplicative congruential
// generators and the shuffle table that combines them. The state belongs to the run; the
// generator's arithmetic (versions/random.h) works on it.
#pragma once

#include <cstdint>

#include "records/one_based.h"

namespace mcexam {

struct RandomState {
  std::int32_t JX = 0;            // filling generator
  std::int32_t JY = 0;            // selecting generator
  Table<std::int32_t, 128> ITAB;  // shuffle table
};

}  // namespace mcexam
