// The PDF of the answer sheets, drawn with libharu from the sheet geometry.
#pragma once

#include <string>
#include <vector>

#include "sheet_geometry/sheet_geometry.h"

namespace mcexam::sheets {

struct SheetPrint {
  sheet_geometry::Paper paper = sheet_geometry::Paper::kLetter;
  std::string title;    // heads every sheet; "" for none
  int answer_rows = 0;  // answer rows printed, questions 1 .. answer_rows
  // One entry per sheet: the five digits of the exam code printed and pre-marked on it, or
  // "" for a sheet whose code field the student fills.
  std::vector<std::string> codes;
};

// Draws the sheets into `pdf` (the bytes of the file). The part every sheet shares is drawn
// once and shared by all pages, so a sheet costs only its own code. False with a message in
// `error` when the PDF library fails.
bool DrawSheets(const SheetPrint& print, std::string& pdf, std::string& error);

}  // namespace mcexam::sheets
