// The results report as a PDF: the summary, the score distribution, the item map, a line
// per question with its answers, and the flagged pairs with the sheets not graded.
#pragma once

#include <string>

#include "report/grading_results.h"

namespace mcexam::report {

enum class Paper { kLetter, kA4 };

// Draws the report of `g` into `pdf` (the bytes of the file) and counts its pages; on a
// failure of the PDF library returns false with a message in `error`.
bool RenderReport(const GradingResults& g, Paper paper, std::string& pdf, int& pages,
                  std::string& error);

}  // namespace mcexam::report
