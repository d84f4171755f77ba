// A projective map of the plane (a homography): from sheet coordinates to the pixels of a
// scanned or photographed page. Eight parameters, fixed by four point pairs, or fitted to
// more in the least-squares sense.
#pragma once

#include <optional>
#include <span>

namespace mcexam::scan {

struct Point {
  double x = 0;
  double y = 0;
};

struct PointPair {
  Point from;
  Point to;
};

class Homography {
 public:
  // The identity.
  Homography() = default;
  // Row-major 3 x 3 matrix with h[8] = 1.
  explicit Homography(const double (&h)[9]);

  Point Map(Point p) const;
  // The map that undoes this one, when it has one.
  std::optional<Homography> Inverse() const;
  // This map after `first`: p -> Map(first.Map(p)).
  Homography After(const Homography& first) const;
  const double* matrix() const { return h_; }

  // The map taking every pair's `from` to its `to`: exact for four pairs, least squares for
  // more. None when fewer than four pairs are given or they do not fix a map (three of them
  // on one line).
  static std::optional<Homography> Fit(std::span<const PointPair> pairs);

 private:
  double h_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

}  // namespace mcexam::scan
