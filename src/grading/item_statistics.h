// Item statistics of classical test theory over a matrix of item scores: the corrected
// item-total (point-biserial) correlation of each item, and Cronbach's alpha with and
// without each item. Plain arrays in, figures out, computed in double precision.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mcexam {

// The item scores of `sheets` sheets on `items` items, item by item: score[i * sheets + s]
// is sheet s's score on item i (0-based), and carried[i * sheets + s] is 1 when the sheet's
// version carried the item (its score is 0 when not). Each item's scores lie together, as
// every statistic here runs down the items.
struct ItemMatrix {
  int sheets = 0;
  int items = 0;
  std::span<const float> score;
  std::span<const std::uint8_t> carried;

  double at(int s, int i) const { return score[Index(s, i)]; }
  bool carries(int s, int i) const { return carried[Index(s, i)] != 0; }

 private:
  std::size_t Index(int s, int i) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(sheets) +
           static_cast<std::size_t>(s);
  }
};

// The sample variance of x, with n - 1 in the denominator; 0 for fewer than two values and
// for values equal to within rounding.
double SampleVariance(std::span<const double> x);

// Pearson's correlation of x and y; none for fewer than two pairs or when either side is
// constant.
std::optional<double> Correlation(std::span<const double> x, std::span<const double> y);

// For each item, the correlation of its score with the rest of the score (the sheet's sum
// over all items less this item) over the sheets that carried it: the corrected
// point-biserial for items scored 0 or 1.
std::vector<std::optional<double>> CorrectedItemTotal(const ItemMatrix& m);

// The items (0-based, ascending) that every sheet carried.
std::vector<int> ItemsEveryoneCarried(const ItemMatrix& m);

// What alpha is made of over the items `chosen`: their number, the sum of their sample
// variances and the sample variance of the sheets' sums over them.
struct AlphaParts {
  int items = 0;
  double item_variances = 0;
  double total_variance = 0;
};
AlphaParts AlphaPartsOf(const ItemMatrix& m, std::span<const int> chosen);

// Cronbach's alpha, k / (k - 1) * (1 - item variances / total variance); none for fewer
// than two items or when the sums do not vary.
std::optional<double> Alpha(const AlphaParts& p);

// Alpha over `chosen` without each of its items in turn, in the order of `chosen`.
std::vector<std::optional<double>> AlphaIfDeleted(const ItemMatrix& m,
                                                  std::span<const int> chosen);

}  // namespace mcexam
