// The PDF of a listing: the page geometry that fits its lines in Courier, and the pages
// drawn with libharu.
#pragma once

#include <string>

#include "pdf/listing.h"

namespace mcexam::pdf {

enum class Paper { kLetter, kA4 };

// Portrait pages are laid out for 90 columns; a listing with a wider line is printed
// landscape, laid out for 132 columns or for its widest line up to kMaxColumns (what lies
// beyond that column is not printed).
inline constexpr int kPortraitColumns = 90;
inline constexpr int kLandscapeColumns = 132;
inline constexpr int kMaxColumns = 264;

// A page holds the listing's longest page, but at least 66 lines (11-inch forms at six
// lines an inch) and at most 88 (at eight lines an inch, the length of the longest pages
// the system prints).
inline constexpr int kMinPageLines = 66;
inline constexpr int kMaxPageLines = 88;

// Sizes in points, y measured up from the bottom of the page.
struct PageGeometry {
  double width = 0;
  double height = 0;
  bool landscape = false;
  int columns = 0;  // printed columns a line may take
  int lines = 0;    // lines a page holds
  double font_size = 0;
  double pitch = 0;           // width of one column
  double leading = 0;         // distance of two lines
  double left = 0;            // x where column 1 begins
  double first_baseline = 0;  // y of the baseline of line 1

  double baseline(int line) const { return first_baseline - (line - 1) * leading; }
};

// The geometry for a listing whose lines print at most `widest` columns and whose pages
// run to at most `longest` lines: the largest Courier that fits both on the paper within
// half-inch margins, the lines spread over the page height.
PageGeometry GeometryFor(Paper paper, int widest, int longest);

// Draws the pages into `pdf` (the bytes of the file); on a failure of the PDF library
// returns false with a message in `error`.
bool RenderPdf(const PageLayout& layout, const PageGeometry& geometry, const std::string& title,
               std::string& pdf, std::string& error);

}  // namespace mcexam::pdf
