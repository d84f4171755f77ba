/*
 * Checks the seeded random generator against worked values, against itself and against vector
 * files. Draw seeds a fresh generator and collects its first results, which gives the other tests
 * a stream to compare with. RanSet has to run before any draw, since it sets both the table ITAB
 * and the selecting state JY. RandomIndex, which turns a selecting state into a table entry, is
 * tested on its own.
 */
#include "versions/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mcexam {
namespace {

// Lines of a vector file without its '#' comment lines.
std::vector<std::string> DataLines(const std::string& name) {
  std::ifstream in(std::string(MCEXAM_VECTORS_DIR) + "/" + name);
  // A failed open doesn't stop the helper: it returns no lines, and the callers' checks on the
  // line count end the test.
  EXPECT_TRUE(in) << "cannot open " << name;
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    // The carriage return goes first, so that a blank line with a CRLF ending also counts as
    // empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    out.push_back(line);
  }
  return out;
}

std::vector<std::int32_t> Draw(std::int32_t ix, std::int32_t iy, int count) {
  RandomState g;
  RanSet(g, ix, iy);
  std::vector<std::int32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(RanNext(g));
  return out;
}

TEST(RandomTest, FirstResultsAfterTheWorkedSeeds) {
  EXPECT_EQ(Draw(19999, 9999, 5),
            (std::vector<std::int32_t>{918491323, 1346845655, 1630778715, 2040688023, 1384172651}));
}

TEST(RandomTest, SeedingFillsTheTableWithNonNegativeResidues) {
  RandomState g;
  RanSet(g, -11, 9999);
  EXPECT_EQ(g.ITAB(1), 2146762609);  // -11 * 65549 mod 2^31
  EXPECT_EQ(g.JY, 9999);             // the selecting generator is not stepped by seeding
  // The most negative seed: the product wraps in 32 bits, then bit 31 is cleared.
  RanSet(g, INT32_MIN, 1);
  // 65549 is odd, so -2^31 times it leaves just bit 31 in 32 bits, and clearing that bit gives 0.
  EXPECT_EQ(g.ITAB(1), 0);
  RanSet(g, -1, 1);
  EXPECT_EQ(g.ITAB(1), 2147418099);  // 2^31 - 65549
  for (int j = 1; j <= 128; ++j) EXPECT_GE(g.ITAB(j), 0);
}

TEST(RandomTest, SeedingAgainRepeatsTheStream) {
  RandomState g;
  RanSet(g, 12345, 777);
  std::vector<std::int32_t> first;
  for (int i = 0; i < 300; ++i) first.push_back(RanNext(g));
  // Reseeds the used generator, so anything left over from the 300 draws would change the second
  // stream; the comparison with Draw does the same for a fresh one.
  RanSet(g, 12345, 777);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(RanNext(g), first[i]) << "draw " << i + 1;
  EXPECT_EQ(first, Draw(12345, 777, 300));
}

TEST(RandomTest, FillingAnArrayContinuesTheSameStream) {
  RandomState g;
  RanSet(g, -11, 3);
  std::vector<std::int32_t> got;
  got.push_back(RanNext(g));
  std::int32_t block[700] = {};
  // One draw before the fill, 699 in it and one after make the 701 compared below; the 700th
  // element stays 0 as a guard.
  RanFill(g, Span1<std::int32_t>(block, 700), 699);
  got.insert(got.end(), block, block + 699);
  EXPECT_EQ(block[699], 0);  // nothing past n is written
  got.push_back(RanNext(g));
  EXPECT_EQ(got, Draw(-11, 3, 701));
}

TEST(RandomTest, SmallSelectingStatesGiveTheFirstEntry) {
  // Below 227 the state lies within T2 above boundary 1; nothing lies below entry 1.
  for (std::int32_t s : {1, 2, 100, 225, 226, 227, 1000}) EXPECT_EQ(RandomIndex(s), 1) << s;
}

TEST(RandomTest, LargestSelectingStateNeverReachesEntry128) {
  EXPECT_EQ(RandomIndex(INT32_MAX), 127);
}

TEST(RandomTest, StreamsMatchTheReferenceVectors) {
  auto lines = DataLines("random-streams.txt");
  ASSERT_EQ(lines.size(), 6u);
  for (const auto& line : lines) {
    std::istringstream in(line);
    std::int32_t ix = 0, iy = 0;
    in >> ix >> iy;
    std::vector<std::int32_t> want;
    std::int32_t v;
    while (in >> v) want.push_back(v);
    // Reading stops at the end of the line or at the first bad number, so this count also catches
    // a damaged line.
    ASSERT_EQ(want.size(), 2000u) << "seeds " << ix << " " << iy;
    auto got = Draw(ix, iy, 2000);
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(got[i], want[i]) << "seeds " << ix << " " << iy << ", draw " << i + 1;
    }
  }
}

TEST(RandomTest, IndicesMatchTheReferenceVectors) {
  auto lines = DataLines("random-index.txt");
  ASSERT_GT(lines.size(), 12000u);
  int pushed_up = 0, pulled_down = 0;
  for (const auto& line : lines) {
    std::istringstream in(line);
    std::int32_t s = 0;
    // The third column is only compared with the expected index, to count how often the correction
    // moves it up or down.
    int index = 0, plain = 0;
    ASSERT_TRUE(in >> s >> index >> plain) << line;
    EXPECT_EQ(RandomIndex(s), index) << "S = " << s;
    if (index > plain) ++pushed_up;
    if (index < plain) ++pulled_down;
  }
  // The file exercises the correction tables in both directions.
  EXPECT_GT(pushed_up, 0);
  EXPECT_GT(pulled_down, 0);
}

}  // namespace
}  // namespace mcexam
