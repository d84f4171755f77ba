// Fitting and applying a homography. Both point sets are first moved to their centroid and
// scaled to a mean distance of sqrt(2), so that the linear system is well conditioned
// whether the points are in points or in pixels of a 600 dpi scan; the system is solved by
// Householder QR.
#include "scan/homography.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mcexam::scan {

namespace {

// The similarity that moves `points` to their centroid and scales them to a mean distance
// of sqrt(2) from it, as a 3 x 3 row-major matrix; false when all points coincide.
bool Normaliser(std::span<const Point> points, double (&t)[9]) {
  double cx = 0, cy = 0;
  for (const Point& p : points) {
    cx += p.x;
    cy += p.y;
  }
  cx /= static_cast<double>(points.size());
  cy /= static_cast<double>(points.size());
  double mean = 0;
  for (const Point& p : points) mean += std::hypot(p.x - cx, p.y - cy);
  mean /= static_cast<double>(points.size());
  if (!(mean > 0) || !std::isfinite(mean)) return false;
  double s = std::sqrt(2.0) / mean;
  const double m[9] = {s, 0, -s * cx, 0, s, -s * cy, 0, 0, 1};
  std::copy(m, m + 9, t);
  return true;
}

void Multiply(const double (&a)[9], const double (&b)[9], double (&out)[9]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += a[3 * r + k] * b[3 * k + c];
      out[3 * r + c] = sum;
    }
}

// Least-squares solution of the n x 8 system a x = b (a row-major), by Householder QR;
// false when a column is (nearly) dependent on the others.
bool SolveLeastSquares(std::vector<double>& a, std::vector<double>& b, std::size_t n,
                       double (&x)[8]) {
  const std::size_t m = 8;
  double largest = 0;
  for (double v : a) largest = std::max(largest, std::abs(v));
  if (!(largest > 0)) return false;
  double diagonal[8];
  for (std::size_t k = 0; k < m; ++k) {
    double norm = 0;
    for (std::size_t i = k; i < n; ++i) norm += a[i * m + k] * a[i * m + k];
    norm = std::sqrt(norm);
    if (!(norm > 1e-10 * largest)) return false;
    double alpha = a[k * m + k] > 0 ? -norm : norm;
    // v = column k below the diagonal minus alpha e_k, kept in place of the column.
    a[k * m + k] -= alpha;
    double vv = 0;
    for (std::size_t i = k; i < n; ++i) vv += a[i * m + k] * a[i * m + k];
    if (vv > 0) {
      for (std::size_t j = k + 1; j < m; ++j) {
        double dot = 0;
        for (std::size_t i = k; i < n; ++i) dot += a[i * m + k] * a[i * m + j];
        double f = 2 * dot / vv;
        for (std::size_t i = k; i < n; ++i) a[i * m + j] -= f * a[i * m + k];
      }
      double dot = 0;
      for (std::size_t i = k; i < n; ++i) dot += a[i * m + k] * b[i];
      double f = 2 * dot / vv;
      for (std::size_t i = k; i < n; ++i) b[i] -= f * a[i * m + k];
    }
    diagonal[k] = alpha;
  }
  for (std::size_t k = m; k-- > 0;) {
    double sum = b[k];
    for (std::size_t j = k + 1; j < m; ++j) sum -= a[k * m + j] * x[j];
    x[k] = sum / diagonal[k];
  }
  return true;
}

}  // namespace

Homography::Homography(const double (&h)[9]) { std::copy(h, h + 9, h_); }

Point Homography::Map(Point p) const {
  double w = h_[6] * p.x + h_[7] * p.y + h_[8];
  return {(h_[0] * p.x + h_[1] * p.y + h_[2]) / w, (h_[3] * p.x + h_[4] * p.y + h_[5]) / w};
}

std::optional<Homography> Homography::Inverse() const {
  const double* a = h_;
  double inv[9] = {a[4] * a[8] - a[5] * a[7], a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
                   a[5] * a[6] - a[3] * a[8], a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
                   a[3] * a[7] - a[4] * a[6], a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]};
  double det = a[0] * inv[0] + a[1] * inv[3] + a[2] * inv[6];
  if (!(std::abs(det) > 0) || !std::isfinite(det) || !(std::abs(inv[8]) > 0)) return std::nullopt;
  double s = inv[8];
  for (double& v : inv) v /= s;
  return Homography(inv);
}

Homography Homography::After(const Homography& first) const {
  double out[9];
  Multiply(h_, first.h_, out);
  const double s = out[8];
  if (s != 0)
    for (double& v : out) v /= s;
  return Homography(out);
}

std::optional<Homography> Homography::Fit(std::span<const PointPair> pairs) {
  const std::size_t n = pairs.size();
  if (n < 4) return std::nullopt;
  std::vector<Point> from(n), to(n);
  for (std::size_t i = 0; i < n; ++i) {
    from[i] = pairs[i].from;
    to[i] = pairs[i].to;
  }
  double tf[9], tt[9];
  if (!Normaliser(from, tf) || !Normaliser(to, tt)) return std::nullopt;
  Homography nf(tf), nt(tt);
  // Each pair gives two rows: u' (h6 u + h7 v + 1) = h0 u + h1 v + h2, and so for v'.
  std::vector<double> a(2 * n * 8, 0.0), b(2 * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    Point p = nf.Map(from[i]), q = nt.Map(to[i]);
    double* r0 = &a[(2 * i) * 8];
    double* r1 = &a[(2 * i + 1) * 8];
    r0[0] = p.x, r0[1] = p.y, r0[2] = 1, r0[6] = -q.x * p.x, r0[7] = -q.x * p.y;
    r1[3] = p.x, r1[4] = p.y, r1[5] = 1, r1[6] = -q.y * p.x, r1[7] = -q.y * p.y;
    b[2 * i] = q.x;
    b[2 * i + 1] = q.y;
  }
  double x[8];
  if (!SolveLeastSquares(a, b, 2 * n, x)) return std::nullopt;
  const double hn[9] = {x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], 1};
  std::optional<Homography> back = nt.Inverse();
  if (!back) return std::nullopt;
  Homography h = back->After(Homography(hn).After(nf));
  for (int i = 0; i < 9; ++i)
    if (!std::isfinite(h.h_[i])) return std::nullopt;
  // Points mapped through infinity (the horizon of the map between them) mean the pairs
  // fix no sensible map: all of them must lie on one side of it.
  int above = 0;
  for (const PointPair& pp : pairs) {
    double w = h.h_[6] * pp.from.x + h.h_[7] * pp.from.y + h.h_[8];
    above += w > 0;
    if (!(std::abs(w) > 1e-12)) return std::nullopt;
  }
  if (above != 0 && above != static_cast<int>(n)) return std::nullopt;
  return h;
}

}  // namespace mcexam::scan
