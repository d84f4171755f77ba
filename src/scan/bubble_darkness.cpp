// Measuring the bubbles: each bubble's neighbourhood is mapped to the page by the map's
// local linear part (a bubble is small beside the sheet, so the perspective across it is
// negligible), its interior sampled on a grid about a pixel apart, its outline on a ring.
#include "scan/bubble_darkness.h"

#include <algorithm>
#include <cmath>

namespace mcexam::scan {

namespace geometry = mcexam::sheet_geometry;

namespace {

// The interior measured: the ellipse of this share of the bubble's half-axes, which keeps
// clear of the printed outline (its inner edge lies at 0.91 of the half-axes) with room for
// a point or so of misregistration.
constexpr double kInterior = 0.68;
// The outline is looked for on rings about the printed one, the darkest of them counting.
constexpr double kOutlineRings[] = {0.82, 1.0, 1.18};
constexpr int kOutlineAngles = 16;
// An answer row is printed when its outlines are at least this share as dark as
// those of the fields that are always printed (blur or a coarse scan thin them all alike).
constexpr float kPrintedOutline = 0.4f;

struct Offset {
  double u, v;  // in half-axes
};

// Sample points inside the unit disc, on a grid with about one point per pixel across.
std::vector<Offset> InteriorGrid(double pixels_across) {
  int n = std::clamp(static_cast<int>(std::ceil(pixels_across)), 7, 21);
  std::vector<Offset> grid;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double u = -1 + (2.0 * i + 1) / n, v = -1 + (2.0 * j + 1) / n;
      if (u * u + v * v <= 1) grid.push_back({u, v});
    }
  return grid;
}

std::vector<Offset> OutlineRing() {
  std::vector<Offset> ring;
  for (int k = 0; k < kOutlineAngles; ++k) {
    double a = 2 * 3.14159265358979323846 * k / kOutlineAngles;
    ring.push_back({std::cos(a), std::sin(a)});
  }
  return ring;
}

// The value at `share` (0..1) of the sorted values, or `fallback` when there are none.
float Quantile(std::vector<float> v, double share, float fallback) {
  if (v.empty()) return fallback;
  std::size_t k =
      std::min(v.size() - 1, static_cast<std::size_t>(share * static_cast<double>(v.size() - 1)));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

}  // namespace

SheetDarkness MeasureBubbles(const GreyImage& page, const Registration& reg) {
  SheetDarkness out;
  const geometry::SheetLayout& layout = geometry::Layout();
  const double rx = geometry::kBubbleRx, ry = geometry::kBubbleRy;
  const std::vector<Offset> grid = InteriorGrid(2 * kInterior * rx * reg.pixels_per_point);
  const std::vector<Offset> ring = OutlineRing();

  for (std::size_t f = 0; f < layout.fields.size(); ++f) {
    const geometry::FieldLayout& field = layout.fields[f];
    auto& columns = out[f];
    columns.resize(field.columns.size());
    for (std::size_t c = 0; c < field.columns.size(); ++c) {
      const auto& bubbles = field.columns[c].bubbles;
      columns[c].resize(bubbles.size());
      for (std::size_t b = 0; b < bubbles.size(); ++b) {
        const Point centre{bubbles[b].centre.x, bubbles[b].centre.y};
        const Point p0 = reg.frame_to_page.Map(centre);
        const Point px = reg.frame_to_page.Map({centre.x + rx, centre.y});
        const Point py = reg.frame_to_page.Map({centre.x, centre.y + ry});
        const double ax = px.x - p0.x, ay = px.y - p0.y;  // one half-axis across
        const double bx = py.x - p0.x, by = py.y - p0.y;  // one half-axis down
        const float paper = reg.paper.At(p0.x, p0.y);
        const float range = paper - reg.ink;
        BubbleDarkness& d = columns[c][b];
        if (!(range > 1) || !std::isfinite(p0.x) || !std::isfinite(p0.y)) continue;
        auto darkness = [&](double u, double v) {
          float g = page.Sample(p0.x + ax * u + bx * v, p0.y + ay * u + by * v);
          return std::clamp((paper - g) / range, 0.0f, 1.0f);
        };
        float sum = 0;
        for (const Offset& o : grid) sum += darkness(kInterior * o.u, kInterior * o.v);
        d.interior = sum / static_cast<float>(grid.size());
        float outline = 0;
        for (const Offset& o : ring) {
          float darkest = 0;
          for (double r : kOutlineRings) darkest = std::max(darkest, darkness(r * o.u, r * o.v));
          outline += darkest;
        }
        d.outline = outline / static_cast<float>(ring.size());
        d.printed = true;
      }
    }
  }

  // Answer rows after the bank's last question are not printed: no outlines, no values.
  const std::size_t answers = static_cast<std::size_t>(geometry::Field::kAnswers);
  std::vector<float> outlines;
  for (std::size_t f = 0; f < answers; ++f)
    for (const auto& column : out[f])
      for (const BubbleDarkness& d : column) outlines.push_back(d.outline);
  const float printed_outline = kPrintedOutline * Quantile(outlines, 0.5, 0);
  for (auto& row : out[answers]) {
    // The row's median outline, so that a stray mark or two on blank paper (whose filling
    // darkens the outline's place) does not make a row printed.
    std::vector<float> row_outlines;
    for (const BubbleDarkness& d : row) row_outlines.push_back(d.outline);
    bool printed = Quantile(row_outlines, 0.5, 0) >= printed_outline && printed_outline > 0.02f;
    for (BubbleDarkness& d : row) d.printed = printed;
  }

  // Each value's empty level: a low quantile of its printed bubbles' darkness, so that a
  // value marked in many columns still finds its empty bubbles; never above the level of
  // the page's empty bubbles at large, so that a value marked everywhere is not taken as
  // empty.
  std::array<std::vector<float>, 256> by_value;
  std::vector<float> all;
  for (std::size_t f = 0; f < layout.fields.size(); ++f)
    for (std::size_t c = 0; c < out[f].size(); ++c)
      for (std::size_t b = 0; b < out[f][c].size(); ++b) {
        const BubbleDarkness& d = out[f][c][b];
        if (!d.printed) continue;
        by_value[static_cast<unsigned char>(layout.fields[f].columns[c].bubbles[b].value)]
            .push_back(d.interior);
        all.push_back(d.interior);
      }
  const float typical = Quantile(all, 0.5, 0);
  const float ceiling = Quantile(all, 0.75, 0) + 0.1f;
  std::array<float, 256> empty_level{};
  for (std::size_t v = 0; v < by_value.size(); ++v)
    empty_level[v] =
        by_value[v].size() >= 4 ? std::min(Quantile(by_value[v], 0.25, typical), ceiling) : typical;
  for (std::size_t f = 0; f < layout.fields.size(); ++f)
    for (std::size_t c = 0; c < out[f].size(); ++c)
      for (std::size_t b = 0; b < out[f][c].size(); ++b) {
        BubbleDarkness& d = out[f][c][b];
        d.empty = d.printed ? empty_level[static_cast<unsigned char>(
                                  layout.fields[f].columns[c].bubbles[b].value)]
                            : 0;
        d.marked = (d.interior - d.empty) / std::max(0.05f, 1 - d.empty);
      }
  return out;
}

}  // namespace mcexam::scan
