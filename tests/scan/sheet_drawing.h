// Answer sheets drawn into grey images for the tests of the scan reader, from the sheet
// geometry alone (no PDF): the registration marks, every bubble's outline with a stand-in
// for its printed value, headings and rules as bars; and the marks a student makes, drawn
// through any map from frame points to pixels, so that they go as well onto a page rendered
// from the real sheet PDF.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image_damage.h"
#include "scan/grey_image.h"
#include "scan/homography.h"
#include "sheet_geometry/sheet_geometry.h"

namespace mcexam::scan::testing {

namespace geometry = mcexam::sheet_geometry;

// Paper and ink of the drawings: what a scanner gives for white paper and black toner.
inline constexpr std::uint8_t kPaper = 246;
inline constexpr std::uint8_t kToner = 24;

// Frame points to pixels for an upright page of `paper` at `dpi`.
inline Homography PagePlacement(double dpi, geometry::Paper paper = geometry::Paper::kLetter) {
  geometry::Point o = geometry::PageOffset(paper);
  double s = dpi / 72;
  const double m[9] = {s, 0, o.x * s, 0, s, o.y * s, 0, 0, 1};
  return Homography(m);
}

inline GreyImage BlankPage(double dpi, geometry::Paper paper = geometry::Paper::kLetter) {
  geometry::PaperSize size = geometry::SizeOf(paper);
  return GreyImage(static_cast<int>(std::lround(size.width * dpi / 72)),
                   static_cast<int>(std::lround(size.height * dpi / 72)), kPaper);
}

// Darkens the pixels of `page` that a shape covers: `inside` tells for a frame point whether
// it belongs to the shape, which lies within the frame box (x0, y0)-(x1, y1). Coverage is
// found on 4 x 4 points in each pixel; a covered pixel goes towards `ink` (if that is
// darker, as ink on paper does, or in any case with `cover_up`) by the coverage times
// `strength`.
template <class Inside>
void Paint(GreyImage& page, const Homography& frame_to_page, double x0, double y0, double x1,
           double y1, const Inside& inside, std::uint8_t ink, double strength = 1,
           bool cover_up = false) {
  std::optional<Homography> back = frame_to_page.Inverse();
  if (!back) return;
  double px0 = INFINITY, py0 = INFINITY, px1 = -INFINITY, py1 = -INFINITY;
  for (Point c : {Point{x0, y0}, Point{x1, y0}, Point{x1, y1}, Point{x0, y1}}) {
    Point p = frame_to_page.Map(c);
    px0 = std::min(px0, p.x), py0 = std::min(py0, p.y);
    px1 = std::max(px1, p.x), py1 = std::max(py1, p.y);
  }
  int ix0 = std::max(0, static_cast<int>(std::floor(px0)) - 1);
  int iy0 = std::max(0, static_cast<int>(std::floor(py0)) - 1);
  int ix1 = std::min(page.width - 1, static_cast<int>(std::ceil(px1)) + 1);
  int iy1 = std::min(page.height - 1, static_cast<int>(std::ceil(py1)) + 1);
  const double* b = back->matrix();
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy) {
        const double py = y + (sy + 0.5) / 4, px = x + 0.125;
        double X = b[0] * px + b[1] * py + b[2], Y = b[3] * px + b[4] * py + b[5];
        double W = b[6] * px + b[7] * py + b[8];
        for (int sx = 0; sx < 4; ++sx, X += b[0] / 4, Y += b[3] / 4, W += b[6] / 4)
          hits += inside(X / W, Y / W);
      }
      if (!hits) continue;
      double cover = hits / 16.0 * strength;
      double v = page.at(x, y);
      double to = cover_up ? ink : std::min<double>(v, ink);
      page.at(x, y) = static_cast<std::uint8_t>(std::lround(v + (to - v) * cover));
    }
}

inline void PaintRect(GreyImage& page, const Homography& m, double x0, double y0, double x1,
                      double y1, std::uint8_t ink = kToner, double strength = 1,
                      bool cover_up = false) {
  Paint(
      page, m, x0, y0, x1, y1,
      [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }, ink, strength,
      cover_up);
}

inline void PaintEllipse(GreyImage& page, const Homography& m, Point c, double rx, double ry,
                         std::uint8_t ink = kToner, double strength = 1) {
  Paint(
      page, m, c.x - rx, c.y - ry, c.x + rx, c.y + ry,
      [=](double x, double y) {
        double u = (x - c.x) / rx, v = (y - c.y) / ry;
        return u * u + v * v <= 1;
      },
      ink, strength);
}

inline void PaintRing(GreyImage& page, const Homography& m, Point c, double rx, double ry,
                      double width, std::uint8_t ink = kToner) {
  double o = width / 2;
  Paint(
      page, m, c.x - rx - o, c.y - ry - o, c.x + rx + o, c.y + ry + o,
      [=](double x, double y) {
        double u = (x - c.x) / (rx + o), v = (y - c.y) / (ry + o);
        double ui = (x - c.x) / (rx - o), vi = (y - c.y) / (ry - o);
        return u * u + v * v <= 1 && ui * ui + vi * vi > 1;
      },
      ink);
}

// A stroke of `width` from a to b with round ends.
inline void PaintStroke(GreyImage& page, const Homography& m, Point a, Point b, double width,
                        std::uint8_t ink = kToner) {
  double r = width / 2;
  Paint(
      page, m, std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
      std::max(a.y, b.y) + r,
      [=](double x, double y) {
        double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l2, 0.0, 1.0) : 0;
        double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
        return ex * ex + ey * ey <= r * r;
      },
      ink);
}

// A stand-in for a bubble's printed value: a few strokes inside the bubble, more of them
// for some values than for others, as letters and digits differ in how much ink they carry.
inline void PaintValue(GreyImage& page, const Homography& m, Point c, char value) {
  int strokes = 1 + static_cast<unsigned char>(value) % 3;
  for (int k = 0; k < strokes; ++k) {
    double x = c.x - 1.2 + 1.2 * k;
    PaintStroke(page, m, {x, c.y - 1.7}, {x, c.y + 1.7}, 0.45, 60);
  }
}

// Text as a grey bar as long as the text would be.
inline void PaintLabel(GreyImage& page, const Homography& m, const geometry::Label& label) {
  double width = 0.5 * label.size * static_cast<double>(label.text.size());
  double left = label.at.x - (label.align == geometry::Align::kCentre  ? width / 2
                              : label.align == geometry::Align::kRight ? width
                                                                       : 0);
  for (double x = left; x < left + width; x += label.size * 0.5)
    PaintRect(page, m, x, label.at.y - label.size * 0.7, x + label.size * 0.3, label.at.y, 40);
}

struct SheetDrawing {
  int answer_rows = geometry::kAnswerRows;  // the answer rows printed
  std::string exam_code;                    // pre-marked code, or empty for a blank sheet
};

// The printed sheet, drawn through `m` (frame points to pixels) onto `page`.
inline void PaintSheet(GreyImage& page, const Homography& m, const SheetDrawing& d = {}) {
  const geometry::SheetLayout& layout = geometry::Layout();
  const double half = geometry::kCornerMarkSize / 2;
  for (const geometry::Point& c : geometry::kCorners)
    PaintRect(page, m, c.x - half, c.y - half, c.x + half, c.y + half);
  const geometry::Point o = geometry::kOrientationMark;
  const double oh = geometry::kOrientationMarkSize / 2;
  PaintRect(page, m, o.x - oh, o.y - oh, o.x + oh, o.y + oh);
  for (const geometry::Line& l : layout.lines)
    PaintStroke(page, m, {l.from.x, l.from.y}, {l.to.x, l.to.y}, l.width);
  for (const geometry::Label& l : layout.labels) PaintLabel(page, m, l);
  for (const geometry::FieldLayout& f : layout.fields) {
    PaintLabel(page, m, f.heading);
    for (std::size_t c = 0; c < f.columns.size(); ++c) {
      if (f.field == geometry::Field::kAnswers && static_cast<int>(c) >= d.answer_rows) break;
      for (const geometry::Bubble& b : f.columns[c].bubbles) {
        Point centre{b.centre.x, b.centre.y};
        PaintRing(page, m, centre, geometry::kBubbleRx, geometry::kBubbleRy,
                  geometry::kBubbleLineWidth);
        PaintValue(page, m, centre, b.value);
      }
    }
  }
  const geometry::FieldLayout& code = layout.field(geometry::Field::kExamCode);
  for (std::size_t c = 0; c < d.exam_code.size() && c < code.columns.size(); ++c)
    for (const geometry::Bubble& b : code.columns[c].bubbles)
      if (b.value == d.exam_code[c])
        PaintEllipse(page, m, {b.centre.x, b.centre.y}, geometry::kBubbleRx, geometry::kBubbleRy);
}

// How a student marks a bubble.
enum class Mark {
  kFull,       // filled in pen or soft pencil
  kPencil,     // filled with a light pencil: grey, grainy
  kTwoThirds,  // filled two thirds across
  kCross,      // an X through the bubble
  kTick,       // a tick through it
  kErased,     // filled and rubbed out: a faint grey left
  kSmudge,     // a faint smudge over it
  kDot,        // a small dot in its middle
};

// Draws `mark` on the bubble centred at frame point `c`; `seed` varies the pencil's grain.
inline void PaintMark(GreyImage& page, const Homography& m, Point c, Mark mark,
                      std::uint64_t seed = 1) {
  const double rx = geometry::kBubbleRx, ry = geometry::kBubbleRy;
  switch (mark) {
    case Mark::kFull:
      PaintEllipse(page, m, c, rx * 1.05, ry * 1.05, 35);
      break;
    case Mark::kPencil: {
      Noise n(seed);
      // Grey strokes across the bubble, as a pencil leaves them.
      for (double y = c.y - ry; y <= c.y + ry; y += 0.5) {
        double w = rx * std::sqrt(std::max(0.0, 1 - (y - c.y) * (y - c.y) / (ry * ry)));
        std::uint8_t ink = static_cast<std::uint8_t>(100 + 35 * n.Unit());
        PaintRect(page, m, c.x - w, y, c.x + w, y + 0.5, ink);
      }
      break;
    }
    case Mark::kTwoThirds:
      Paint(
          page, m, c.x - rx, c.y - ry, c.x + rx, c.y + ry,
          [=](double x, double y) {
            double u = (x - c.x) / rx, v = (y - c.y) / ry;
            return u * u + v * v <= 1 && x <= c.x - rx + 2 * rx * 2 / 3;
          },
          40);
      break;
    case Mark::kCross:
      PaintStroke(page, m, {c.x - 3.4, c.y - 2.8}, {c.x + 3.4, c.y + 2.8}, 1.3, 30);
      PaintStroke(page, m, {c.x - 3.4, c.y + 2.8}, {c.x + 3.4, c.y - 2.8}, 1.3, 30);
      break;
    case Mark::kTick:
      PaintStroke(page, m, {c.x - 3.0, c.y + 0.2}, {c.x - 1.0, c.y + 2.6}, 0.9, 30);
      PaintStroke(page, m, {c.x - 1.0, c.y + 2.6}, {c.x + 3.8, c.y - 3.2}, 0.9, 30);
      break;
    case Mark::kErased:
      PaintEllipse(page, m, c, rx, ry, 30, 0.2);
      break;
    case Mark::kSmudge:
      PaintEllipse(page, m, {c.x + 1.5, c.y - 0.8}, rx * 1.3, ry * 1.2, 30, 0.06);
      break;
    case Mark::kDot:
      PaintEllipse(page, m, c, 1.3, 1.3, 30);
      break;
  }
}

// The bubble of `value` in column `column` of `field`, in frame points.
inline Point BubbleAt(geometry::Field field, int column, char value) {
  const geometry::FieldLayout& f = geometry::Layout().field(field);
  for (const geometry::Bubble& b : f.columns[static_cast<std::size_t>(column)].bubbles)
    if (b.value == value) return {b.centre.x, b.centre.y};
  return {NAN, NAN};
}

// The marks of one sheet as a student fills it: each field's text (a blank leaves the
// column empty), every mark full unless `kinds` names another for a column of the answers.
struct Filling {
  std::string name, student_number, section_number, section_code, exam_code;
  std::string answers;  // one character per question: '1'..'5' or ' '
};

inline void PaintFilling(GreyImage& page, const Homography& m, const Filling& f,
                         const std::function<Mark(int question)>& kind = nullptr,
                         std::uint64_t seed = 1) {
  auto fill = [&](geometry::Field field, const std::string& text) {
    for (std::size_t c = 0; c < text.size(); ++c)
      if (text[c] != ' ')
        PaintMark(page, m, BubbleAt(field, static_cast<int>(c), text[c]), Mark::kFull, seed + c);
  };
  fill(geometry::Field::kName, f.name);
  fill(geometry::Field::kStudentNumber, f.student_number);
  fill(geometry::Field::kSectionNumber, f.section_number);
  fill(geometry::Field::kSectionCode, f.section_code);
  fill(geometry::Field::kExamCode, f.exam_code);
  for (std::size_t q = 0; q < f.answers.size(); ++q)
    if (f.answers[q] != ' ')
      PaintMark(page, m, BubbleAt(geometry::Field::kAnswers, static_cast<int>(q), f.answers[q]),
                kind ? kind(static_cast<int>(q)) : Mark::kFull, seed * 131 + q);
}

// An upright sheet at `dpi`, printed and filled.
inline GreyImage DrawnSheet(double dpi, const Filling& filling = {},
                            const SheetDrawing& drawing = {},
                            geometry::Paper paper = geometry::Paper::kLetter) {
  GreyImage page = BlankPage(dpi, paper);
  Homography m = PagePlacement(dpi, paper);
  PaintSheet(page, m, drawing);
  PaintFilling(page, m, filling);
  return page;
}

}  // namespace mcexam::scan::testing
