// How dark each bubble of the sheet is, measured on a registered page. Every bubble's interior
// (the ellipse inside its printed outline) is sampled through the map and normalised between
// the page's paper and ink levels; the printed value inside an empty bubble makes it a little
// grey, so each value's empty level is measured on the page itself (the same value stands in
// many bubbles, most of them empty) and taken off. A bubble whose outline is not printed (the
// answer rows after the bank's last question) has no value inside and no such level.
#pragma once

#include <array>
#include <vector>

#include "scan/grey_image.h"
#include "scan/registration.h"
#include "sheet_geometry/sheet_geometry.h"

namespace mcexam::scan {

struct BubbleDarkness {
  float interior = 0;  // mean darkness inside the outline, 0 paper .. 1 ink
  float outline = 0;   // darkness along the printed outline
  bool printed = false;
  float empty = 0;  // the interior darkness this bubble shows when empty
  // The bubble's darkness above its empty level, as a share of what is left up to full
  // ink: what the decision of its column weighs.
  float marked = 0;
};

// Per field (in the order of sheet_geometry::kFields), per column, per bubble in the order
// of the field's values.
using SheetDarkness =
    std::array<std::vector<std::vector<BubbleDarkness>>, sheet_geometry::kFieldCount>;

SheetDarkness MeasureBubbles(const GreyImage& page, const Registration& registration);

}  // namespace mcexam::scan
