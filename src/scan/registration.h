// Registration: finding the sheet on a page. The four solid corner squares are found as the
// four largest solid, square blobs that lie as the frame's corners do; the small orientation
// square beside the top-left one tells which of them is the top left, so a sheet fed upside
// down or turned a quarter is read as well as an upright one. The marks' centres give the
// projective map from frame coordinates (points) to pixels, which holds for a scan that is
// shifted, turned, scaled or photographed at an angle alike. The page's own paper and ink
// levels are measured on the way: paper white in blocks across the page (a photo is lit
// unevenly), ink black inside the registration marks.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "scan/grey_image.h"
#include "scan/homography.h"

namespace mcexam::scan {

// The grey level of blank paper around each point of the page, from blocks of the page.
class PaperLevels {
 public:
  PaperLevels() = default;
  // Measured on `image` in blocks of `block` pixels; `scale` is how many pixels of the
  // page one pixel of `image` stands for.
  PaperLevels(const GreyImage& image, int block, int scale);
  // The level at pixel (x, y) of the page.
  float At(double x, double y) const;
  // The levels along the row at y, at x = (i + 0.5) * step for every i of `out`: the same
  // as At, for a whole row at once.
  void Row(double y, double step, std::span<float> out) const;

 private:
  int columns_ = 0, rows_ = 0;
  double block_ = 1;  // block size in page pixels
  std::vector<float> levels_;
};

struct Registration {
  bool found = false;
  std::string problem;             // why no sheet was found
  Homography frame_to_page;        // frame points to page pixels
  std::array<Point, 4> corners{};  // page pixels of the corner marks: top-left, top-right,
                                   // bottom-right, bottom-left of the sheet
  int quarter_turns = 0;           // how the sheet lies: 0 upright, 2 upside down, 1 or 3 a
                                   // quarter turn (clockwise, anticlockwise)
  double pixels_per_point = 0;     // the map's mean scale
  float ink = 0;                   // grey level of the registration marks
  PaperLevels paper;

  // Darkness of the page at frame point p: 0 at paper white, 1 at the marks' ink.
  float Darkness(const GreyImage& page, Point p) const;
};

Registration Register(const GreyImage& page);

}  // namespace mcexam::scan
