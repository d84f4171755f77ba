// Registration of a page: a reduced copy of the page is cut into ink and paper against the
// local paper level, its blobs are measured, the blobs that are solid squares are tried four
// at a time for the frame's corners, and the best set whose orientation mark and quiet zones
// agree gives the map. The marks' centres are then measured again on the full page.
#include "scan/registration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "sheet_geometry/sheet_geometry.h"

namespace mcexam::scan {

namespace geometry = mcexam::sheet_geometry;

namespace {

// The page is reduced by the largest whole factor that leaves at least this many pixels on
// its shorter side (at 150 or 200 dpi a factor 2: a corner mark is then still some 18 to 25
// pixels across).
constexpr int kReducedSide = 600;
// Paper levels come from blocks of a 24th of the reduced page's shorter side.
constexpr int kBlocksAcross = 24;
// A pixel is ink when it is darker than this share of the paper level around it.
constexpr float kInkShare = 0.6f;
// Blobs tried as corner marks: the largest solid squares, at most this many.
constexpr std::size_t kCandidates = 12;

// A connected set of ink pixels of the reduced page, with its moments.
struct Blob {
  double area = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounding box, inclusive
  bool at_edge = false;

  double cx() const { return sx / area + 0.5; }
  double cy() const { return sy / area + 0.5; }
  double vx() const { return sxx / area - (sx / area) * (sx / area) + 1.0 / 12; }
  double vy() const { return syy / area - (sy / area) * (sy / area) + 1.0 / 12; }
  double cxy() const { return sxy / area - (sx / area) * (sy / area); }
  // A solid square has the smallest spread for its area but for a disc: (vx + vy) / area is
  // 1/6 for a square at any angle, 1/(2 pi) for a disc, more for anything hollow or long.
  double spread() const { return (vx() + vy()) / area; }
  double elongation() const {
    double s = vx() + vy();
    return s > 0 ? std::sqrt((vx() - vy()) * (vx() - vy()) + 4 * cxy() * cxy()) / s : 1;
  }
  double fill() const {
    return area / (static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1));
  }
};

int Root(std::vector<int>& parent, int i) {
  while (parent[static_cast<std::size_t>(i)] != i) {
    int& p = parent[static_cast<std::size_t>(i)];
    p = parent[static_cast<std::size_t>(p)];
    i = p;
  }
  return i;
}

// The 8-connected blobs of the pixels where `ink` is set, found run by run.
std::vector<Blob> FindBlobs(const std::vector<std::uint8_t>& ink, int width, int height) {
  struct Run {
    int y, x0, x1, label;
  };
  std::vector<Run> runs;
  std::vector<int> parent;
  std::size_t previous = 0, current = 0;
  for (int y = 0; y < height; ++y) {
    previous = current;
    current = runs.size();
    const std::uint8_t* row = &ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
    std::size_t p = previous;
    for (int x = 0; x < width;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      int x0 = x;
      while (x < width && row[x]) ++x;
      Run r{y, x0, x - 1, static_cast<int>(parent.size())};
      parent.push_back(r.label);
      // Runs of the row above that touch this one, diagonals included.
      while (p < current && runs[p].x1 < x0 - 1) ++p;
      for (std::size_t q = p; q < current && runs[q].x0 <= r.x1 + 1; ++q) {
        int a = Root(parent, r.label), b = Root(parent, runs[q].label);
        if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
      }
      runs.push_back(r);
    }
  }
  std::vector<int> index(parent.size(), -1);
  std::vector<Blob> blobs;
  auto sum_squares = [](double m) { return m * (m + 1) * (2 * m + 1) / 6; };
  for (const Run& r : runs) {
    int root = Root(parent, r.label);
    int& i = index[static_cast<std::size_t>(root)];
    if (i < 0) {
      i = static_cast<int>(blobs.size());
      Blob b;
      b.x0 = r.x0, b.x1 = r.x1, b.y0 = b.y1 = r.y;
      blobs.push_back(b);
    }
    Blob& b = blobs[static_cast<std::size_t>(i)];
    double n = r.x1 - r.x0 + 1, y = r.y;
    double sx = (static_cast<double>(r.x0) + r.x1) * n / 2;
    b.area += n;
    b.sx += sx;
    b.sy += y * n;
    b.sxx += sum_squares(r.x1) - sum_squares(r.x0 - 1.0);
    b.syy += y * y * n;
    b.sxy += y * sx;
    b.x0 = std::min(b.x0, r.x0);
    b.x1 = std::max(b.x1, r.x1);
    b.y1 = std::max(b.y1, r.y);
    if (r.x0 == 0 || r.x1 == width - 1 || r.y == 0 || r.y == height - 1) b.at_edge = true;
  }
  return blobs;
}

bool SolidSquare(const Blob& b) {
  return !b.at_edge && b.area >= 12 && b.spread() > 0.150 && b.spread() < 0.200 &&
         b.elongation() < 0.4 && b.fill() > 0.45;
}

Point FramePoint(geometry::Point p) { return {p.x, p.y}; }

double Cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}
double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Four blobs that may be the corner marks, in clockwise order on the page (y down), and
// how far they are from the frame's proportions (0 is a perfect fit).
struct CornerSet {
  std::array<int, 4> blobs{};
  double misfit = 0;
};

// The sets of four candidates that lie as the frame's corners do, best first.
std::vector<CornerSet> CornerSets(const std::vector<Blob>& blobs, const std::vector<int>& cand) {
  const double frame_ratio = geometry::kFrameHeight / geometry::kFrameWidth;
  const double size_ratio =
      std::sqrt(geometry::kFrameWidth * geometry::kFrameHeight) / geometry::kCornerMarkSize;
  std::vector<CornerSet> sets;
  const std::size_t n = cand.size();
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n; ++b)
      for (std::size_t c = b + 1; c < n; ++c)
        for (std::size_t d = c + 1; d < n; ++d) {
          std::array<int, 4> ids{cand[a], cand[b], cand[c], cand[d]};
          double small = INFINITY, large = 0, mean_area = 0, mx = 0, my = 0;
          for (int i : ids) {
            const Blob& bl = blobs[static_cast<std::size_t>(i)];
            small = std::min(small, bl.area);
            large = std::max(large, bl.area);
            mean_area += bl.area / 4;
            mx += bl.cx() / 4;
            my += bl.cy() / 4;
          }
          if (large > 3 * small) continue;
          // Clockwise on the page: by angle around their centre (y grows downwards).
          std::sort(ids.begin(), ids.end(), [&](int i, int j) {
            const Blob& p = blobs[static_cast<std::size_t>(i)];
            const Blob& q = blobs[static_cast<std::size_t>(j)];
            return std::atan2(p.cy() - my, p.cx() - mx) < std::atan2(q.cy() - my, q.cx() - mx);
          });
          std::array<Point, 4> p;
          for (int i = 0; i < 4; ++i) {
            const Blob& bl = blobs[static_cast<std::size_t>(ids[static_cast<std::size_t>(i)])];
            p[static_cast<std::size_t>(i)] = {bl.cx(), bl.cy()};
          }
          bool convex = true;
          double area = 0;
          for (int i = 0; i < 4; ++i) {
            double turn =
                Cross(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>((i + 1) % 4)],
                      p[static_cast<std::size_t>((i + 2) % 4)]);
            convex = convex && turn > 0;
            area += p[static_cast<std::size_t>(i)].x * p[static_cast<std::size_t>((i + 1) % 4)].y -
                    p[static_cast<std::size_t>((i + 1) % 4)].x * p[static_cast<std::size_t>(i)].y;
          }
          if (!convex) continue;
          area = std::abs(area) / 2;
          double s0 = Distance(p[0], p[1]), s1 = Distance(p[1], p[2]);
          double s2 = Distance(p[2], p[3]), s3 = Distance(p[3], p[0]);
          if (std::max(s0, s2) > 1.7 * std::min(s0, s2) ||
              std::max(s1, s3) > 1.7 * std::min(s1, s3))
            continue;
          double across = (s0 + s2) / 2, down = (s1 + s3) / 2;
          double aspect = std::max(across, down) / std::min(across, down);
          double size = std::sqrt(area / mean_area);
          if (aspect < 1.1 || aspect > 1.75 || size < 0.65 * size_ratio || size > 1.5 * size_ratio)
            continue;
          CornerSet set;
          set.blobs = ids;
          set.misfit = std::abs(std::log(size / size_ratio)) +
                       std::abs(std::log(aspect / frame_ratio)) + 0.5 * std::log(large / small);
          sets.push_back(set);
        }
  std::stable_sort(sets.begin(), sets.end(),
                   [](const CornerSet& x, const CornerSet& y) { return x.misfit < y.misfit; });
  return sets;
}

// The centre of a mark on the full page: the ink-weighted mean of the pixels in its box.
Point MarkCentre(const GreyImage& page, const Blob& b, int scale, const PaperLevels& paper,
                 float ink_guess) {
  int margin = 2 * scale;
  int x0 = std::max(0, b.x0 * scale - margin), y0 = std::max(0, b.y0 * scale - margin);
  int x1 = std::min(page.width - 1, (b.x1 + 1) * scale - 1 + margin);
  int y1 = std::min(page.height - 1, (b.y1 + 1) * scale - 1 + margin);
  double sw = 0, sx = 0, sy = 0;
  float level = paper.At((x0 + x1) / 2.0, (y0 + y1) / 2.0);
  float range = std::max(1.0f, level - ink_guess);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double w = std::clamp((level - page.at(x, y)) / range, 0.0f, 1.0f);
      sw += w;
      sx += w * (x + 0.5);
      sy += w * (y + 0.5);
    }
  if (!(sw > 0)) return {b.cx() * scale, b.cy() * scale};
  return {sx / sw, sy / sw};
}

// The median grey level of the middle of a mark (half its side across).
std::vector<std::uint8_t> MarkInterior(const GreyImage& page, Point c, double half) {
  std::vector<std::uint8_t> v;
  int x0 = std::max(0, static_cast<int>(c.x - half)),
      x1 = std::min(page.width - 1, static_cast<int>(c.x + half));
  int y0 = std::max(0, static_cast<int>(c.y - half)),
      y1 = std::min(page.height - 1, static_cast<int>(c.y + half));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) v.push_back(page.at(x, y));
  return v;
}

// Mean darkness over a small square of frame points around `centre`.
float MeanDarkness(const Registration& r, const GreyImage& page, Point centre, double half) {
  float sum = 0;
  int n = 0;
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j) {
      sum += r.Darkness(page, {centre.x + half * i / 2, centre.y + half * j / 2});
      ++n;
    }
  return sum / static_cast<float>(n);
}

// Mean darkness on a circle of frame points around a corner's centre, inside its quiet
// zone, leaving out points that fall off the page.
float QuietZoneDarkness(const Registration& r, const GreyImage& page, Point centre, double radius) {
  float sum = 0;
  int n = 0;
  for (int k = 0; k < 24; ++k) {
    double a = 2 * 3.14159265358979323846 * k / 24;
    Point f{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
    Point p = r.frame_to_page.Map(f);
    if (!(p.x >= 0 && p.y >= 0 && p.x < page.width && p.y < page.height)) continue;
    sum += r.Darkness(page, f);
    ++n;
  }
  return n ? sum / static_cast<float>(n) : 0;
}

}  // namespace

PaperLevels::PaperLevels(const GreyImage& image, int block, int scale) {
  block = std::max(1, block);
  columns_ = std::max(1, (image.width + block - 1) / block);
  rows_ = std::max(1, (image.height + block - 1) / block);
  block_ = static_cast<double>(block) * scale;
  std::vector<float> raw(static_cast<std::size_t>(columns_ * rows_), 255.0f);
  std::vector<int> histogram(256);
  for (int by = 0; by < rows_; ++by)
    for (int bx = 0; bx < columns_; ++bx) {
      std::fill(histogram.begin(), histogram.end(), 0);
      int n = 0;
      for (int y = by * block; y < std::min(image.height, (by + 1) * block); ++y)
        for (int x = bx * block; x < std::min(image.width, (bx + 1) * block); ++x) {
          ++histogram[image.at(x, y)];
          ++n;
        }
      // The 80th percentile: paper, even where outlines, text and marks cover a fifth.
      int below = 0, level = 255, want = n - n / 5;
      for (int v = 0; v < 256; ++v) {
        below += histogram[static_cast<std::size_t>(v)];
        if (below >= want) {
          level = v;
          break;
        }
      }
      raw[static_cast<std::size_t>(by * columns_ + bx)] = n ? static_cast<float>(level) : 255.0f;
    }
  // Each block takes the median of itself and its neighbours: a block covered by a mark
  // takes the paper around it, while a gradient of light across the page is kept.
  levels_.resize(raw.size());
  std::vector<float> around;
  for (int by = 0; by < rows_; ++by)
    for (int bx = 0; bx < columns_; ++bx) {
      around.clear();
      for (int y = std::max(0, by - 1); y <= std::min(rows_ - 1, by + 1); ++y)
        for (int x = std::max(0, bx - 1); x <= std::min(columns_ - 1, bx + 1); ++x)
          around.push_back(raw[static_cast<std::size_t>(y * columns_ + x)]);
      std::sort(around.begin(), around.end());
      levels_[static_cast<std::size_t>(by * columns_ + bx)] = around[around.size() / 2];
    }
}

float PaperLevels::At(double x, double y) const {
  if (levels_.empty()) return 255.0f;
  double fx = std::clamp(x / block_ - 0.5, 0.0, static_cast<double>(columns_ - 1));
  double fy = std::clamp(y / block_ - 0.5, 0.0, static_cast<double>(rows_ - 1));
  if (!std::isfinite(fx) || !std::isfinite(fy)) return 255.0f;
  int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  int x1 = std::min(x0 + 1, columns_ - 1), y1 = std::min(y0 + 1, rows_ - 1);
  double ax = fx - x0, ay = fy - y0;
  auto v = [&](int cx, int cy) { return levels_[static_cast<std::size_t>(cy * columns_ + cx)]; };
  double top = v(x0, y0) + (v(x1, y0) - v(x0, y0)) * ax;
  double bottom = v(x0, y1) + (v(x1, y1) - v(x0, y1)) * ax;
  return static_cast<float>(top + (bottom - top) * ay);
}

void PaperLevels::Row(double y, double step, std::span<float> out) const {
  if (levels_.empty()) {
    std::fill(out.begin(), out.end(), 255.0f);
    return;
  }
  double fy = std::clamp(y / block_ - 0.5, 0.0, static_cast<double>(rows_ - 1));
  int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, rows_ - 1);
  double ay = fy - y0;
  std::vector<double> column(static_cast<std::size_t>(columns_));
  for (int bx = 0; bx < columns_; ++bx) {
    double top = levels_[static_cast<std::size_t>(y0 * columns_ + bx)];
    double bottom = levels_[static_cast<std::size_t>(y1 * columns_ + bx)];
    column[static_cast<std::size_t>(bx)] = top + (bottom - top) * ay;
  }
  for (std::size_t x = 0; x < out.size(); ++x) {
    double fx = std::clamp((static_cast<double>(x) + 0.5) * step / block_ - 0.5, 0.0,
                           static_cast<double>(columns_ - 1));
    int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, columns_ - 1);
    double a = column[static_cast<std::size_t>(x0)], b = column[static_cast<std::size_t>(x1)];
    out[x] = static_cast<float>(a + (b - a) * (fx - x0));
  }
}

float Registration::Darkness(const GreyImage& page, Point p) const {
  Point q = frame_to_page.Map(p);
  float level = paper.At(q.x, q.y);
  float range = level - ink;
  if (!(range > 1)) return 0;
  return std::clamp((level - page.Sample(q.x, q.y)) / range, 0.0f, 1.0f);
}

Registration Register(const GreyImage& page) {
  Registration r;
  r.problem = "NO SHEET FOUND: THE FOUR CORNER MARKS ARE NOT ON THE PAGE";
  if (page.width < 32 || page.height < 32) return r;
  const int factor = std::max(1, std::min(page.width, page.height) / kReducedSide);
  GreyImage small = Reduced(page, factor);
  const int block = std::max(4, std::min(small.width, small.height) / kBlocksAcross);
  r.paper = PaperLevels(small, block, factor);

  std::vector<std::uint8_t> ink(small.pixels.size());
  std::vector<float> levels(static_cast<std::size_t>(small.width));
  for (int y = 0; y < small.height; ++y) {
    r.paper.Row((y + 0.5) * factor, factor, levels);
    for (int x = 0; x < small.width; ++x)
      ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(small.width) +
          static_cast<std::size_t>(x)] =
          small.at(x, y) < kInkShare * levels[static_cast<std::size_t>(x)];
  }
  std::vector<Blob> blobs = FindBlobs(ink, small.width, small.height);
  std::vector<int> candidates;
  for (std::size_t i = 0; i < blobs.size(); ++i)
    if (SolidSquare(blobs[i])) candidates.push_back(static_cast<int>(i));
  std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
    return blobs[static_cast<std::size_t>(a)].area > blobs[static_cast<std::size_t>(b)].area;
  });
  if (candidates.size() > kCandidates) candidates.resize(kCandidates);
  std::vector<CornerSet> sets = CornerSets(blobs, candidates);
  if (sets.empty()) return r;

  r.problem = "NO SHEET FOUND: NO ORIENTATION MARK BESIDE THE CORNER MARKS";
  const std::size_t tries = std::min<std::size_t>(sets.size(), 6);
  for (std::size_t t = 0; t < tries; ++t) {
    const CornerSet& set = sets[t];
    std::array<Point, 4> centres;
    std::vector<std::uint8_t> interior;
    // A first guess of the ink: the darkest reduced pixel of the marks.
    float ink_guess = 255;
    for (int id : set.blobs) {
      const Blob& b = blobs[static_cast<std::size_t>(id)];
      for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) ink_guess = std::min<float>(ink_guess, small.at(x, y));
    }
    double side = 0;
    for (int i = 0; i < 4; ++i) {
      const Blob& b = blobs[static_cast<std::size_t>(set.blobs[static_cast<std::size_t>(i)])];
      centres[static_cast<std::size_t>(i)] = MarkCentre(page, b, factor, r.paper, ink_guess);
      side += std::sqrt(b.area) * factor / 4;
    }
    for (const Point& c : centres) {
      std::vector<std::uint8_t> v = MarkInterior(page, c, side / 4);
      interior.insert(interior.end(), v.begin(), v.end());
    }
    if (interior.empty()) continue;
    std::nth_element(interior.begin(),
                     interior.begin() + static_cast<std::ptrdiff_t>(interior.size() / 2),
                     interior.end());
    r.ink = interior[interior.size() / 2];

    // Which of the four is the top left: the sheet's short sides run from the top left to
    // the top right, and the orientation mark stands beside the top left one.
    int best = -1;
    float best_dark = 0, other_dark = 0;
    for (int q = 0; q < 4; ++q) {
      auto at = [&](int i) { return centres[static_cast<std::size_t>((q + i) % 4)]; };
      double across = Distance(at(0), at(1)) + Distance(at(3), at(2));
      double down = Distance(at(1), at(2)) + Distance(at(0), at(3));
      if (across >= down) continue;
      PointPair pairs[4];
      for (int i = 0; i < 4; ++i)
        pairs[i] = {FramePoint(geometry::kCorners[static_cast<std::size_t>(i)]), at(i)};
      std::optional<Homography> h = Homography::Fit(pairs);
      if (!h) continue;
      r.frame_to_page = *h;
      float dark = MeanDarkness(r, page, FramePoint(geometry::kOrientationMark),
                                geometry::kOrientationMarkSize / 4);
      if (best < 0 || dark > best_dark) {
        if (best >= 0) other_dark = std::max(other_dark, best_dark);
        best_dark = dark;
        best = q;
      } else {
        other_dark = std::max(other_dark, dark);
      }
    }
    if (best < 0 || best_dark < 0.5f || other_dark > 0.25f) continue;
    PointPair pairs[4];
    for (int i = 0; i < 4; ++i) {
      r.corners[static_cast<std::size_t>(i)] = centres[static_cast<std::size_t>((best + i) % 4)];
      pairs[i] = {FramePoint(geometry::kCorners[static_cast<std::size_t>(i)]),
                  r.corners[static_cast<std::size_t>(i)]};
    }
    std::optional<Homography> h = Homography::Fit(pairs);
    if (!h) continue;
    r.frame_to_page = *h;
    // Nothing else stands near a corner mark: a set that takes other blobs for the marks
    // finds print there.
    bool quiet = true;
    for (const auto& corner : geometry::kCorners)
      quiet = quiet && QuietZoneDarkness(r, page, FramePoint(corner),
                                         geometry::kCornerMarkSize * 0.85) < 0.2f;
    if (!quiet) {
      r.problem = "NO SHEET FOUND: THE MARKS FOUND DO NOT STAND FREE AS CORNER MARKS DO";
      continue;
    }
    // The corner found first in the page's clockwise order tells how the sheet was turned.
    Point tl = r.corners[0], tr = r.corners[1];
    double dx = tr.x - tl.x, dy = tr.y - tl.y;
    if (std::abs(dx) >= std::abs(dy))
      r.quarter_turns = dx > 0 ? 0 : 2;
    else
      r.quarter_turns = dy > 0 ? 1 : 3;
    double frame_sides = 2 * (geometry::kFrameWidth + geometry::kFrameHeight);
    double page_sides = 0;
    for (int i = 0; i < 4; ++i)
      page_sides += Distance(r.corners[static_cast<std::size_t>(i)],
                             r.corners[static_cast<std::size_t>((i + 1) % 4)]);
    r.pixels_per_point = page_sides / frame_sides;
    r.found = true;
    r.problem.clear();
    return r;
  }
  return r;
}

}  // namespace mcexam::scan
