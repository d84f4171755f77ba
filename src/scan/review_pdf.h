// The review PDF: one page for every sheet with something to look at (and every page where
// no sheet was found), showing the scanned page with what the reader made of it drawn over
// it: the marks it read outlined, doubtful bubbles outlined in dashes, and every column that
// needs a person boxed heavily and labelled, in a way that reads in black and white as well
// as in colour. The notes of the sheet head the page.
#pragma once

#include <string>
#include <vector>

#include "scan/grey_image.h"
#include "scan/homography.h"
#include "scan/page_reader.h"

namespace mcexam::scan {

struct ReviewShape {
  enum class Style { kRead, kDoubtful, kColumn };
  Style style = Style::kRead;
  std::vector<Point> outline;  // a closed polygon, in pixels of the review image
  std::string label;           // a column's label ("Q12", "EXAM CODE 3")
};

struct ReviewPage {
  std::string heading;             // "scans.pdf PAGE 3"
  std::vector<std::string> notes;  // one line each
  std::string jpeg;                // the page, reduced, as JPEG
  int width = 0, height = 0;       // of that image
  std::vector<ReviewShape> shapes;
};

// The review page of `page` as read into `reading` (none when no sheet was found on it):
// the image reduced to about 100 pixels an inch, turned upright if the sheet lay turned on
// the page, and compressed, the shapes placed on it.
ReviewPage MakeReviewPage(const GreyImage& page, const SheetReading* reading, std::string heading,
                          std::vector<std::string> notes);

// The PDF of the pages, in `pdf`; a first page says how many sheets the review holds (or
// that none needs it). False with a message in `error` when the PDF library fails.
bool RenderReviewPdf(const std::vector<ReviewPage>& pages, const std::string& summary,
                     std::string& pdf, std::string& error);

}  // namespace mcexam::scan
