// Point-biserial correlations and Cronbach's alpha. Means and spreads are taken in two
// passes (the mean, then the deviations from it), in a fixed order, so the figures are the
// same on every machine; a spread that is only rounding counts as none.
#include "grading/item_statistics.h"

#include <algorithm>
#include <cmath>

namespace mcexam {

namespace {

// Sums of squared deviations smaller than this share of the largest square are rounding
// left over from values that are equal: weights such as 0.1 and 0.2 are held in single
// precision, and their sum differs from a weight of 0.3 by a few parts in 10^8. A spread
// of less than one part in a million of the largest value is taken for none.
constexpr double kRounding = 1e-12;

double Mean(std::span<const double> x) {
  double sum = 0;
  for (double v : x) sum += v;
  return sum / static_cast<double>(x.size());
}

// The sum of squared deviations from the mean; 0 when that is only rounding.
double SquaredDeviations(std::span<const double> x, double mean) {
  double sum = 0, largest = 0;
  for (double v : x) {
    sum += (v - mean) * (v - mean);
    largest = std::max(largest, v * v);
  }
  return sum <= kRounding * largest ? 0.0 : sum;
}

// The sheets' sums over the items `chosen`, leaving out item `without` (-1: none), added
// item by item in the order of `chosen`.
std::vector<double> Sums(const ItemMatrix& m, std::span<const int> chosen, int without) {
  std::vector<double> sums(static_cast<std::size_t>(m.sheets), 0.0);
  for (int i : chosen)
    if (i != without)
      for (int s = 0; s < m.sheets; ++s) sums[static_cast<std::size_t>(s)] += m.at(s, i);
  return sums;
}

std::vector<double> Column(const ItemMatrix& m, int i) {
  std::vector<double> x(static_cast<std::size_t>(m.sheets));
  for (int s = 0; s < m.sheets; ++s) x[static_cast<std::size_t>(s)] = m.at(s, i);
  return x;
}

}  // namespace

double SampleVariance(std::span<const double> x) {
  if (x.size() < 2) return 0.0;
  return SquaredDeviations(x, Mean(x)) / static_cast<double>(x.size() - 1);
}

std::optional<double> Correlation(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size() || x.size() < 2) return std::nullopt;
  double mx = Mean(x), my = Mean(y);
  double sxx = SquaredDeviations(x, mx), syy = SquaredDeviations(y, my);
  if (sxx == 0.0 || syy == 0.0) return std::nullopt;
  double sxy = 0;
  for (std::size_t k = 0; k < x.size(); ++k) sxy += (x[k] - mx) * (y[k] - my);
  // Rounding can carry the quotient a hair beyond 1.
  return std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
}

std::vector<std::optional<double>> CorrectedItemTotal(const ItemMatrix& m) {
  std::vector<int> all(static_cast<std::size_t>(m.items));
  for (int i = 0; i < m.items; ++i) all[static_cast<std::size_t>(i)] = i;
  const std::vector<double> totals = Sums(m, all, -1);
  std::vector<std::optional<double>> r(static_cast<std::size_t>(m.items));
  std::vector<double> item, rest;
  for (int i = 0; i < m.items; ++i) {
    item.clear();
    rest.clear();
    for (int s = 0; s < m.sheets; ++s) {
      if (!m.carries(s, i)) continue;
      item.push_back(m.at(s, i));
      rest.push_back(totals[static_cast<std::size_t>(s)] - m.at(s, i));
    }
    r[static_cast<std::size_t>(i)] = Correlation(item, rest);
  }
  return r;
}

std::vector<int> ItemsEveryoneCarried(const ItemMatrix& m) {
  std::vector<int> items;
  for (int i = 0; i < m.items; ++i) {
    bool all = true;
    for (int s = 0; s < m.sheets && all; ++s) all = m.carries(s, i);
    if (all) items.push_back(i);
  }
  return items;
}

AlphaParts AlphaPartsOf(const ItemMatrix& m, std::span<const int> chosen) {
  AlphaParts p;
  p.items = static_cast<int>(chosen.size());
  for (int i : chosen) p.item_variances += SampleVariance(Column(m, i));
  p.total_variance = SampleVariance(Sums(m, chosen, -1));
  return p;
}

std::optional<double> Alpha(const AlphaParts& p) {
  if (p.items < 2 || p.total_variance == 0.0) return std::nullopt;
  double k = p.items;
  return k / (k - 1) * (1 - p.item_variances / p.total_variance);
}

std::vector<std::optional<double>> AlphaIfDeleted(const ItemMatrix& m,
                                                  std::span<const int> chosen) {
  // The variance of each item and the sums over all of them once; without item i the sums
  // are the sums less its scores, and the variances their sum less its variance.
  std::vector<double> variance;
  for (int i : chosen) variance.push_back(SampleVariance(Column(m, i)));
  const std::vector<double> totals = Sums(m, chosen, -1);
  std::vector<std::optional<double>> r;
  std::vector<double> rest(totals.size());
  for (std::size_t c = 0; c < chosen.size(); ++c) {
    AlphaParts p;
    p.items = static_cast<int>(chosen.size()) - 1;
    for (std::size_t d = 0; d < chosen.size(); ++d)
      if (d != c) p.item_variances += variance[d];
    for (int s = 0; s < m.sheets; ++s)
      rest[static_cast<std::size_t>(s)] = totals[static_cast<std::size_t>(s)] - m.at(s, chosen[c]);
    p.total_variance = SampleVariance(rest);
    r.push_back(Alpha(p));
  }
  return r;
}

}  // namespace mcexam
