// The random number generator behind every exam version: two multiplicative congruential
// generators modulo 2^31 combined through a shuffle table of 128 entries. The stream is
// fixed bit for bit, so a version printed today is regenerated identically when graded.
#pragma once

#include <cstdint>

#include "records/one_based.h"
#include "tables/random_state.h"

namespace mcexam {

// Restarts the stream from the two seeds.
void RanSet(RandomState& g, std::int32_t ix, std::int32_t iy);
// Next number of the stream, in -4096 .. 2^31 - 4097.
std::int32_t RanNext(RandomState& g);
// RanNext n times: out(1..n) = the next n numbers of the stream.
void RanFill(RandomState& g, Span1<std::int32_t> out, int n);
// Table index 1..127 chosen by a selecting state S in 1 .. 2^31 - 1.
int RandomIndex(std::int32_t s);

}  // namespace mcexam
