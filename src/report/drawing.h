// The drawing helper every page and chart of the report uses: text, rectangles with fills
// that stay apart in black and white (a grey level or a colour, and a hatch pattern), lines
// solid or dashed, points, and charts that map data onto a box of the page with their axes.
#pragma once

#include <hpdf.h>

#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace mcexam::report {

struct Rgb {
  double r = 1, g = 1, b = 1;
};
inline Rgb Grey(double level) { return {level, level, level}; }

enum class Hatch { kNone, kRising, kFalling, kCross };

// How a rectangle is painted: its colour (white for none), lines across it, a black frame.
struct Fill {
  Rgb colour = Grey(1);
  Hatch hatch = Hatch::kNone;
  bool frame = false;
};

enum class Align { kLeft, kCentre, kRight };

// A box of the page, y measured up from the bottom.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  double right() const { return x + width; }
  double top() const { return y + height; }
  bool overlaps(const Box& o) const {
    return x < o.right() && o.x < right() && y < o.top() && o.y < top();
  }
};

// Drawing on one page of the document.
class Canvas {
 public:
  Canvas(HPDF_Page page, HPDF_Font regular, HPDF_Font bold)
      : page_(page), regular_(regular), bold_(bold) {}

  // Text with its baseline at y; x is its left end, centre or right end. Bytes outside
  // ASCII show as "?" (the files do not say their character set).
  void Text(double x, double y, std::string_view text, double size, Align align = Align::kLeft,
            bool bold = false, Rgb colour = Grey(0));
  double TextWidth(std::string_view text, double size, bool bold = false) const;
  // Text running up the page from (x, y), its baseline to the left.
  void TextUp(double x, double y, std::string_view text, double size);

  void Rect(const Box& box, const Fill& fill);
  // A line `width` points wide; dashed in dashes of `dash` points with gaps as long.
  void Line(double x0, double y0, double x1, double y1, double width = 0.5, Rgb colour = Grey(0),
            double dash = 0);
  void Dot(double x, double y, double radius, bool filled = true);

  HPDF_Page page() const { return page_; }

 private:
  HPDF_Page page_;
  HPDF_Font regular_, bold_;
};

// A scale of a chart: the data range shown, the ticks labelled, the axis's title.
struct Axis {
  double min = 0, max = 1;
  std::vector<double> ticks;
  std::string title;
  int decimals = 0;  // of the tick labels
};

// Ticks at a round step (1, 2 or 5 times a power of ten) from min to max, about `count`.
std::vector<double> RoundTicks(double min, double max, int count);

// A chart in `area` of the page: data coordinates mapped onto it, drawn with the canvas.
class Chart {
 public:
  Chart(Canvas& canvas, Box area, Axis x, Axis y)
      : c_(canvas), area_(area), x_(std::move(x)), y_(std::move(y)) {}

  double X(double v) const;
  double Y(double v) const;
  const Box& area() const { return area_; }

  // The frame, light grid lines at the ticks, tick labels and axis titles (size in points).
  void Axes(double size = 8, bool grid = true);
  // The rectangle x0..x1, y0..y1 in data coordinates, cut to the chart.
  void Region(double x0, double x1, double y0, double y1, const Fill& fill);
  // A bar over x0..x1 from the x axis's level 0 (or the bottom of the chart) up to y.
  void Bar(double x0, double x1, double y, const Fill& fill);
  // A vertical line across the chart at x, with a label above it.
  void Marker(double x, double width, double dash, std::string_view label, double size = 7);
  void Point(double x, double y, double radius = 2) { c_.Dot(X(x), Y(y), radius); }

 private:
  Canvas& c_;
  Box area_;
  Axis x_, y_;
};

}  // namespace mcexam::report
