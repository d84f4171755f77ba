#include "grading/item_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace mcexam {
namespace {

// A matrix held by the test: a row of item scores per sheet, -1 for an item the sheet did
// not carry; kept item by item, as the statistics take it.
struct Class {
  explicit Class(const std::vector<std::vector<float>>& rows)
      : sheets(static_cast<int>(rows.size())), items(static_cast<int>(rows[0].size())) {
    for (int i = 0; i < items; ++i) {
      for (const auto& row : rows) {
        float v = row[static_cast<std::size_t>(i)];
        score.push_back(v < 0 ? 0.0f : v);
        carried.push_back(v >= 0);
      }
    }
  }
  ItemMatrix matrix() const { return {sheets, items, score, carried}; }
  int sheets, items;
  std::vector<float> score;
  std::vector<std::uint8_t> carried;
};

// Five sheets on three items scored 0 or 1, worked by hand. Sums 3, 2, 1, 1, 0.
const Class kFive({{1, 1, 1}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}});

TEST(ItemStatistics, PointBiserialAgainstTheRestWorkedByHand) {
  std::vector<std::optional<double>> r = CorrectedItemTotal(kFive.matrix());
  ASSERT_EQ(r.size(), 3u);
  // Item 1 against the rest 2, 1, 0, 1, 0: sxy 0.6, sxx 1.2, syy 2.8, r = 3 / (2 sqrt 21).
  // Item 2 against 2, 1, 1, 0, 0: the same. Item 3 against 2, 2, 1, 1, 0: sqrt(2/7).
  ASSERT_TRUE(r[0] && r[1] && r[2]);
  EXPECT_NEAR(*r[0], 3 / (2 * std::sqrt(21.0)), 1e-12);
  EXPECT_NEAR(*r[1], 3 / (2 * std::sqrt(21.0)), 1e-12);
  EXPECT_NEAR(*r[2], std::sqrt(2.0 / 7.0), 1e-12);
}

TEST(ItemStatistics, AlphaAndAlphaIfDeletedWorkedByHand) {
  const std::vector<int> all = {0, 1, 2};
  // Item variances 0.3, 0.3, 0.2; the sums' variance 5.2 / 4 = 1.3.
  AlphaParts p = AlphaPartsOf(kFive.matrix(), all);
  EXPECT_EQ(p.items, 3);
  EXPECT_NEAR(p.item_variances, 0.8, 1e-12);
  EXPECT_NEAR(p.total_variance, 1.3, 1e-12);
  ASSERT_TRUE(Alpha(p));
  EXPECT_NEAR(*Alpha(p), 15.0 / 26.0, 1e-12);  // 3/2 (1 - 0.8 / 1.3)
  // Without item 1 or 2: variances 0.5, sums' variance 0.7, 2 (1 - 5/7) = 4/7. Without
  // item 3: 0.6 and 0.7, 2/7.
  std::vector<std::optional<double>> d = AlphaIfDeleted(kFive.matrix(), all);
  ASSERT_EQ(d.size(), 3u);
  ASSERT_TRUE(d[0] && d[1] && d[2]);
  EXPECT_NEAR(*d[0], 4.0 / 7.0, 1e-12);
  EXPECT_NEAR(*d[1], 4.0 / 7.0, 1e-12);
  EXPECT_NEAR(*d[2], 2.0 / 7.0, 1e-12);
}

// KR-20 with population variances on both sides: k/(k-1) (1 - sum pq / variance of sums).
double Kr20(const Class& c) {
  std::vector<double> sums(static_cast<std::size_t>(c.sheets), 0.0);
  double pq = 0;
  for (int i = 0; i < c.items; ++i) {
    double right = 0;
    for (int s = 0; s < c.sheets; ++s) {
      double v = c.score[static_cast<std::size_t>(i * c.sheets + s)];
      right += v;
      sums[static_cast<std::size_t>(s)] += v;
    }
    double p = right / c.sheets;
    pq += p * (1 - p);
  }
  double mean = 0, var = 0;
  for (double v : sums) mean += v / c.sheets;
  for (double v : sums) var += (v - mean) * (v - mean) / c.sheets;
  return c.items / (c.items - 1.0) * (1 - pq / var);
}

TEST(ItemStatistics, AlphaOfRightOrWrongItemsIsKr20) {
  // Small classes of 0/1 items drawn from a fixed sequence, with items of several
  // difficulties so that the sums vary.
  std::uint32_t h = 2024;
  for (int trial = 0; trial < 20; ++trial) {
    const int sheets = 3 + trial % 7, items = 2 + trial % 5;
    std::vector<std::vector<float>> rows;
    for (int s = 0; s < sheets; ++s) {
      rows.emplace_back();
      for (int i = 0; i < items; ++i) {
        h = h * 1664525u + 1013904223u;
        rows.back().push_back((h >> 24) % 10 < static_cast<unsigned>(3 + i + s % 3) ? 1.0f : 0.0f);
      }
    }
    Class c(rows);
    std::vector<int> all;
    for (int i = 0; i < items; ++i) all.push_back(i);
    std::optional<double> alpha = Alpha(AlphaPartsOf(c.matrix(), all));
    if (!alpha) continue;  // every sheet had the same sum
    EXPECT_NEAR(*alpha, Kr20(c), 1e-12) << "trial " << trial;
  }
  EXPECT_NEAR(*Alpha(AlphaPartsOf(kFive.matrix(), std::vector<int>{0, 1, 2})), Kr20(kFive), 1e-12);
}

TEST(ItemStatistics, DeletingAConstantItemLeavesTheNumeratorUnchanged) {
  // kFive with a fourth item everyone got right and a fifth with weight 2.5 everyone got.
  const Class c({{1, 1, 1, 1, 2.5}, {1, 1, 0, 1, 2.5}, {1, 0, 0, 1, 2.5}, {0, 1, 0, 1, 2.5},
                 {0, 0, 0, 1, 2.5}});
  AlphaParts with = AlphaPartsOf(c.matrix(), std::vector<int>{0, 1, 2, 3, 4});
  for (const std::vector<int>& without : {std::vector<int>{0, 1, 2, 4}, {0, 1, 2, 3}}) {
    AlphaParts p = AlphaPartsOf(c.matrix(), without);
    EXPECT_EQ(p.items, with.items - 1);
    EXPECT_NEAR(p.total_variance - p.item_variances, with.total_variance - with.item_variances,
                1e-12);
  }
  // Only k / (k - 1) changes: 5/4 against 4/3 of the same bracket.
  std::vector<std::optional<double>> d = AlphaIfDeleted(c.matrix(), std::vector<int>{0, 1, 2, 3, 4});
  ASSERT_TRUE(d[3] && d[4]);
  EXPECT_NEAR(*d[3], *Alpha(with) * (4.0 / 3.0) / (5.0 / 4.0), 1e-12);
  EXPECT_NEAR(*d[3], *d[4], 1e-12);
  // A constant item has no correlation with the rest.
  std::vector<std::optional<double>> r = CorrectedItemTotal(c.matrix());
  EXPECT_FALSE(r[3]);
  EXPECT_FALSE(r[4]);
}

TEST(ItemStatistics, OnlyTheSheetsThatCarriedAnItem) {
  // Item 2 is not on sheet 4's version. Sums 2, 1, 1, 0. Item 2 over sheets 1-3: scores
  // 1, 0, 1 against the rest 1, 1, 0: r = -1/2. Item 1 over all: 1, 1, 0, 0 against
  // 1, 0, 1, 0: r = 0.
  const Class c({{1, 1}, {1, 0}, {0, 1}, {0, -1}});
  std::vector<std::optional<double>> r = CorrectedItemTotal(c.matrix());
  ASSERT_TRUE(r[0] && r[1]);
  EXPECT_NEAR(*r[0], 0.0, 1e-12);
  EXPECT_NEAR(*r[1], -0.5, 1e-12);
  EXPECT_EQ(ItemsEveryoneCarried(c.matrix()), std::vector<int>{0});
}

TEST(ItemStatistics, NothingWhereThereIsNothingToDivideBy) {
  // One sheet; sheets that all have the same sum; fewer than two items.
  const Class one({{1, 0, 1}});
  const Class equal({{1, 0}, {0, 1}, {1, 0}});
  const std::vector<int> two = {0, 1};
  EXPECT_FALSE(Alpha(AlphaPartsOf(one.matrix(), std::vector<int>{0, 1, 2})));
  EXPECT_FALSE(Alpha(AlphaPartsOf(equal.matrix(), two)));
  EXPECT_FALSE(Alpha(AlphaPartsOf(kFive.matrix(), std::vector<int>{1})));
  EXPECT_FALSE(Alpha(AlphaPartsOf(kFive.matrix(), std::vector<int>{})));
  for (const auto& r : CorrectedItemTotal(one.matrix())) EXPECT_FALSE(r);
  // With two items, alpha without one is over a single item: none.
  for (const auto& a : AlphaIfDeleted(kFive.matrix(), two)) EXPECT_FALSE(a);
  // Weights 0.1 and 0.2 against a weight of 0.3, each held in single precision: sums
  // that differ only by rounding are equal, not a tiny spread that would blow alpha up.
  const Class weights({{0.1f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.3f}, {0.1f, 0.2f, 0.0f}});
  EXPECT_FALSE(Alpha(AlphaPartsOf(weights.matrix(), std::vector<int>{0, 1, 2})));
  const double sum = static_cast<double>(0.1f) + static_cast<double>(0.2f);
  EXPECT_EQ(SampleVariance(std::vector<double>{sum, 0.3f, sum}), 0.0);
}

TEST(ItemStatistics, Correlation) {
  struct Case {
    std::vector<double> x, y;
    std::optional<double> r;
  } cases[] = {
      {{1, 2, 3}, {2, 4, 6}, 1.0},
      {{1, 2, 3}, {6, 4, 2}, -1.0},
      {{1, 2, 3, 4}, {1, 3, 2, 4}, 0.8},
      {{1, 2, 3}, {5, 5, 5}, std::nullopt},
      {{1}, {2}, std::nullopt},
      {{}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<double> r = Correlation(c.x, c.y);
    ASSERT_EQ(r.has_value(), c.r.has_value());
    if (r) {
      EXPECT_NEAR(*r, *c.r, 1e-12);
    }
  }
}

}  // namespace
}  // namespace mcexam
