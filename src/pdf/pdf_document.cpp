// Page geometry and drawing of a listing's pages with libharu: one text object per page in
// the Courier base font, each visible line shown from column 1 at its baseline.
#include "pdf/pdf_document.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "pdf_output/haru_document.h"

namespace mcexam::pdf {

namespace {

constexpr double kMargin = 36;           // half an inch on every side
constexpr double kCourierAdvance = 0.6;  // every Courier glyph is 600/1000 em wide
// Lines at least 0.9 em apart: Courier reaches 0.629 em above its baseline and 0.157 em
// below, so the lines of the densest page still do not touch.
constexpr double kMinLeading = 0.9;
// The baseline sits three quarters down the band of its line.
constexpr double kBaselineDrop = 0.75;

struct PaperSize {
  double width;
  double height;
};

PaperSize PortraitSize(Paper paper) {
  switch (paper) {
    case Paper::kA4:
      return {595.276, 841.89};
    case Paper::kLetter:
      break;
  }
  return {612, 792};
}

// The text of a line as the font is to show it: control characters print as blanks and
// bytes outside ASCII, whose character set the listing does not tell, as "?".
void PrintableText(std::string_view text, int columns, std::string& out) {
  out.clear();
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(columns));
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    out += PrintsBlank(c) ? ' ' : c >= 128 ? '?' : static_cast<char>(c);
  }
}

}  // namespace

PageGeometry GeometryFor(Paper paper, int widest, int longest) {
  PageGeometry g;
  PaperSize size = PortraitSize(paper);
  g.landscape = widest > kPortraitColumns;
  if (g.landscape) std::swap(size.width, size.height);
  g.width = size.width;
  g.height = size.height;
  g.columns = g.landscape ? std::clamp(widest, kLandscapeColumns, kMaxColumns) : kPortraitColumns;
  g.lines = std::clamp(longest, kMinPageLines, kMaxPageLines);

  double text_width = g.width - 2 * kMargin;
  double text_height = g.height - 2 * kMargin;
  g.font_size =
      std::min(text_width / (g.columns * kCourierAdvance), text_height / (g.lines * kMinLeading));
  g.pitch = g.font_size * kCourierAdvance;
  g.leading = text_height / g.lines;
  g.left = kMargin + (text_width - g.columns * g.pitch) / 2;
  g.first_baseline = g.height - kMargin - kBaselineDrop * g.leading;
  return g;
}

bool RenderPdf(const PageLayout& layout, const PageGeometry& geometry, const std::string& title,
               std::string& pdf, std::string& error) {
  pdf_output::Document doc = pdf_output::NewDocument("mcexam-pdf", title);
  if (!doc) {
    error = "the PDF library could not start";
    return false;
  }
  HPDF_Doc d = doc.get();
  // WinAnsiEncoding shows the apostrophe and the grave accent as the straight marks the
  // listing means; the standard encoding would turn them into curly quotes.
  HPDF_Font font = HPDF_GetFont(d, "Courier", "WinAnsiEncoding");

  const auto font_size = static_cast<HPDF_REAL>(geometry.font_size);
  std::string text;
  for (const Page& p : layout.pages) {
    if (HPDF_GetError(d) != HPDF_OK) break;
    HPDF_Page page = HPDF_AddPage(d);
    if (!page) {
      error = "the PDF library could not add page " + std::to_string(&p - layout.pages.data() + 1);
      return false;
    }
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(geometry.width));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(geometry.height));
    if (p.lines.empty()) continue;
    // The text starts a line above line 1 and moves down a line before every line it
    // shows, so that a line costs its text and one operator.
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, font_size);
    HPDF_Page_SetTextLeading(page, static_cast<HPDF_REAL>(geometry.leading));
    HPDF_Page_MoveTextPos(page, static_cast<HPDF_REAL>(geometry.left),
                          static_cast<HPDF_REAL>(geometry.baseline(0)));
    int at = 0;
    for (const PlacedLine& l : p.lines) {
      for (; at < l.line - 1; ++at) HPDF_Page_MoveToNextLine(page);
      PrintableText(l.text, geometry.columns, text);
      HPDF_Page_ShowTextNextLine(page, text.c_str());
      at = l.line;
    }
    HPDF_Page_EndText(page);
  }
  if (pdf_output::SaveToMemory(d, pdf, error)) return true;
  // The tool's messages are in small letters.
  constexpr std::string_view kFailed = "THE PDF LIBRARY FAILED WITH ERROR ";
  error = error.starts_with(kFailed) ? "the PDF library failed with error " + error.substr(kFailed.size())
                                     : "the PDF library did not hand over the whole file";
  return false;
}

}  // namespace mcexam::pdf
