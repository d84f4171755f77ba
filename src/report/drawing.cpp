// The drawing helper on top of libharu's page operators. Hatching is drawn as lines inside
// a clipping rectangle, dashes as short segments, so nothing depends on the library's
// pattern or dash interfaces.
#include "report/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mcexam::report {

namespace {

auto Real(double v) { return static_cast<HPDF_REAL>(v); }

std::string Printable(std::string_view text) {
  std::string s;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    s += c < ' ' || c >= 127 ? '?' : ch;
  }
  return s;
}

constexpr double kHatchSpacing = 4;  // points between the lines of a hatch

}  // namespace

// The width is measured first, because libharu is given only a left end: with x at 100 and text 40
// points wide, centred text starts at 80 and right-aligned text at 60.
void Canvas::Text(double x, double y, std::string_view text, double size, Align align, bool bold,
                  Rgb colour) {
  std::string s = Printable(text);
  double w = TextWidth(s, size, bold);
  if (align == Align::kCentre) x -= w / 2;
  if (align == Align::kRight) x -= w;
  // Letters are painted in the fill colour, which is set on each call because Rect and Dot leave
  // their own behind on the page.
  HPDF_Page_SetRGBFill(page_, Real(colour.r), Real(colour.g), Real(colour.b));
  HPDF_Page_BeginText(page_);
  HPDF_Page_SetFontAndSize(page_, bold ? bold_ : regular_, Real(size));
  HPDF_Page_TextOut(page_, Real(x), Real(y), s.c_str());
  HPDF_Page_EndText(page_);
}

void Canvas::TextUp(double x, double y, std::string_view text, double size) {
  std::string s = Printable(text);
  HPDF_Page_SetRGBFill(page_, 0, 0, 0);
  HPDF_Page_BeginText(page_);
  HPDF_Page_SetFontAndSize(page_, regular_, Real(size));
  // The matrix turns the text a quarter counterclockwise: its direction (1, 0) becomes (0, 1), up
  // the page, and the tops of the letters point left. It also holds the position, so ShowText
  // needs none.
  HPDF_Page_SetTextMatrix(page_, 0, 1, -1, 0, Real(x), Real(y));
  HPDF_Page_ShowText(page_, s.c_str());
  HPDF_Page_EndText(page_);
}

double Canvas::TextWidth(std::string_view text, double size, bool bold) const {
  std::string s = Printable(text);
  HPDF_TextWidth w = HPDF_Font_TextWidth(bold ? bold_ : regular_,
                                         reinterpret_cast<const HPDF_BYTE*>(s.data()),
                                         static_cast<HPDF_UINT>(s.size()));
  // libharu gives widths in thousandths of the font size: 2500 at size 8 is 20 points.
  return static_cast<double>(w.width) * size / 1000.0;
}

void Canvas::Rect(const Box& b, const Fill& fill) {
  // Chart::Region counts on this: a rectangle wholly outside the chart arrives here with a
  // negative width or height.
  if (b.width <= 0 || b.height <= 0) return;
  const Rgb& c = fill.colour;
  // White is not painted at all, so what lies beneath stays visible.
  if (c.r < 1 || c.g < 1 || c.b < 1) {
    HPDF_Page_SetRGBFill(page_, Real(c.r), Real(c.g), Real(c.b));
    HPDF_Page_Rectangle(page_, Real(b.x), Real(b.y), Real(b.width), Real(b.height));
    HPDF_Page_Fill(page_);
  }
  if (fill.hatch != Hatch::kNone) {
    // A clip can only be narrowed, never widened, within one graphics state. Without the save and
    // restore, all later drawing on the page would be cut to this box.
    HPDF_Page_GSave(page_);
    HPDF_Page_Rectangle(page_, Real(b.x), Real(b.y), Real(b.width), Real(b.height));
    HPDF_Page_Clip(page_);
    HPDF_Page_EndPath(page_);
    HPDF_Page_SetRGBStroke(page_, 0.35f, 0.35f, 0.35f);
    HPDF_Page_SetLineWidth(page_, 0.5f);
    // Lines at 45 degrees on a grid of the page (y - x or y + x a multiple of the
    // spacing), so that neighbouring boxes of one fill join up; the clip cuts them.
    const double x0 = b.x - b.height - kHatchSpacing, x1 = b.right() + b.height + kHatchSpacing;
    // Each line is y = slope * x + c, and lo to hi are the values of c that touch the box. For x
    // 10 to 40 and y 20 to 30, rising lines run from c = 20 - 40 = -20 at the bottom right corner
    // to 30 - 10 = 20 at the top left.
    auto lines = [&](double slope) {
      double lo = slope > 0 ? b.y - b.right() : b.x + b.y;
      double hi = slope > 0 ? b.top() - b.x : b.right() + b.top();
      // Rounding down to a multiple of the spacing puts the lines on the page's grid, also below
      // zero: -18 starts at -20.
      for (double c = std::floor(lo / kHatchSpacing) * kHatchSpacing; c <= hi; c += kHatchSpacing) {
        HPDF_Page_MoveTo(page_, Real(x0), Real(slope * x0 + c));
        HPDF_Page_LineTo(page_, Real(x1), Real(slope * x1 + c));
      }
    };
    auto rising = [&] { lines(1); };
    auto falling = [&] { lines(-1); };
    if (fill.hatch == Hatch::kRising || fill.hatch == Hatch::kCross) rising();
    if (fill.hatch == Hatch::kFalling || fill.hatch == Hatch::kCross) falling();
    HPDF_Page_Stroke(page_);
    HPDF_Page_GRestore(page_);
  }
  // The frame comes after the clip is lifted, so the half of its line that lies outside the box is
  // kept.
  if (fill.frame) {
    HPDF_Page_SetRGBStroke(page_, 0, 0, 0);
    HPDF_Page_SetLineWidth(page_, 0.5f);
    HPDF_Page_Rectangle(page_, Real(b.x), Real(b.y), Real(b.width), Real(b.height));
    HPDF_Page_Stroke(page_);
  }
}

void Canvas::Line(double x0, double y0, double x1, double y1, double width, Rgb colour,
                  double dash) {
  HPDF_Page_SetRGBStroke(page_, Real(colour.r), Real(colour.g), Real(colour.b));
  HPDF_Page_SetLineWidth(page_, Real(width));
  const double length = std::hypot(x1 - x0, y1 - y0);
  // A line no longer than one dash is solid. This also keeps a length of zero away from the
  // division below.
  if (dash <= 0 || length <= dash) {
    HPDF_Page_MoveTo(page_, Real(x0), Real(y0));
    HPDF_Page_LineTo(page_, Real(x1), Real(y1));
  } else {
    const double dx = (x1 - x0) / length, dy = (y1 - y0) / length;
    // A line of 8 points with dashes of 3 gets 0 to 3 and 6 to 8, the last one cut at the end of
    // the line.
    for (double at = 0; at < length; at += 2 * dash) {
      double to = std::min(at + dash, length);
      HPDF_Page_MoveTo(page_, Real(x0 + dx * at), Real(y0 + dy * at));
      HPDF_Page_LineTo(page_, Real(x0 + dx * to), Real(y0 + dy * to));
    }
  }
  HPDF_Page_Stroke(page_);
}

void Canvas::Dot(double x, double y, double radius, bool filled) {
  HPDF_Page_SetRGBFill(page_, 0, 0, 0);
  HPDF_Page_SetRGBStroke(page_, 0, 0, 0);
  HPDF_Page_SetLineWidth(page_, 0.6f);
  HPDF_Page_Circle(page_, Real(x), Real(y), Real(radius));
  if (filled)
    HPDF_Page_Fill(page_);
  else
    HPDF_Page_Stroke(page_);
}

std::vector<double> RoundTicks(double min, double max, int count) {
  std::vector<double> ticks;
  // Written as a negation so that a NaN limit also ends here, with one tick.
  if (!(max > min) || count < 1) return {min};
  double raw = (max - min) / count;
  // The largest power of ten not above the raw step. For 0 to 130 and a count of 5 the raw step is
  // 26 and the power 10; 10 and 20 are too small, so the step is 50 and the ticks are 0, 50 and
  // 100.
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * power;
    if (step >= raw) break;
  }
  // The slack of a billionth of a step keeps an end tick that rounding puts just outside the
  // range. A sum that close to zero becomes exactly 0, or its label could read "-0".
  for (double t = std::ceil(min / step - 1e-9) * step; t <= max + step * 1e-9; t += step)
    ticks.push_back(std::abs(t) < step * 1e-9 ? 0.0 : t);
  return ticks;
}

// Linear, with no clipping: a value outside the axis lands outside the area, and max must differ
// from min. Over an area 200 wide from x = 50, the value 2.5 on an axis of 0 to 10 falls at 100.
double Chart::X(double v) const {
  return area_.x + (v - x_.min) / (x_.max - x_.min) * area_.width;
}

double Chart::Y(double v) const {
  return area_.y + (v - y_.min) / (y_.max - y_.min) * area_.height;
}

void Chart::Axes(double size, bool grid) {
  auto label = [](double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return std::string(buf);
  };
  for (double t : x_.ticks) {
    // The grid line goes first, so that the tick mark and the frame lie over it.
    if (grid) c_.Line(X(t), area_.y, X(t), area_.top(), 0.3, Grey(0.75));
    c_.Line(X(t), area_.y, X(t), area_.y - 3, 0.5);
    c_.Text(X(t), area_.y - 3 - size, label(t, x_.decimals), size, Align::kCentre);
  }
  for (double t : y_.ticks) {
    if (grid) c_.Line(area_.x, Y(t), area_.right(), Y(t), 0.3, Grey(0.75));
    c_.Line(area_.x - 3, Y(t), area_.x, Y(t), 0.5);
    c_.Text(area_.x - 5, Y(t) - size * 0.35, label(t, y_.decimals), size, Align::kRight);
  }
  // The fill is white, so Rect draws the frame alone and leaves the grid visible.
  c_.Rect(area_, Fill{Grey(1), Hatch::kNone, true});
  if (!x_.title.empty())
    c_.Text(area_.x + area_.width / 2, area_.y - 6 - 2.2 * size, x_.title, size + 1,
            Align::kCentre);
  if (!y_.title.empty()) {
    // TextUp has no alignment, so the title is centred here: 80 points of text in a height of 200
    // start 60 above the bottom.
    double w = c_.TextWidth(y_.title, size + 1);
    c_.TextUp(area_.x - 8 - 3.2 * size, area_.y + (area_.height - w) / 2, y_.title, size + 1);
  }
}

// The ends may come in either order; they are sorted in data coordinates and then cut to the area.
void Chart::Region(double x0, double x1, double y0, double y1, const Fill& fill) {
  double left = std::max(X(std::min(x0, x1)), area_.x);
  double right = std::min(X(std::max(x0, x1)), area_.right());
  double bottom = std::max(Y(std::min(y0, y1)), area_.y);
  double top = std::min(Y(std::max(y0, y1)), area_.top());
  c_.Rect({left, bottom, right - left, top - bottom}, fill);
}

void Chart::Bar(double x0, double x1, double y, const Fill& fill) {
  // On an axis of 20 to 100 bars stand on 20. On one of -50 to 50 they start at 0, and a negative
  // y hangs below it.
  double base = std::clamp(0.0, y_.min, y_.max);
  Region(x0, x1, base, std::clamp(y, y_.min, y_.max), fill);
}

void Chart::Marker(double x, double width, double dash, std::string_view label, double size) {
  // A marker outside the axis is left out, not moved to the edge.
  if (x < x_.min || x > x_.max) return;
  c_.Line(X(x), area_.y, X(x), area_.top(), width, Grey(0), dash);
  if (!label.empty()) c_.Text(X(x), area_.top() + 3, label, size, Align::kCentre);
}

}  // namespace mcexam::report
