// Drawing the sheets: the form every sheet shares goes into one content stream that all
// pages list among their contents; each page adds what is its own, the exam code.
#include "sheets/sheet_pdf.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <type_traits>

#include "pdf_output/haru_document.h"

namespace mcexam::sheets {
namespace {

namespace g = sheet_geometry;

constexpr double kNumberSize = 7;     // question numbers beside the answer rows
constexpr double kBoxDigitSize = 10;  // the exam code's digits in its write-in boxes
// A glyph of the digits and capitals stands 0.7 em high: its baseline lies this far below
// the centre of the bubble or box it is centred in.
constexpr double kCentreDrop = 0.35;

// The text as the font can show it: control characters print as blanks and bytes outside
// ASCII, whose character set the bank does not tell, as "?".
std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text)
    out += c < 0x20 || c == 0x7f ? ' ' : c >= 0x80 ? '?' : static_cast<char>(c);
  return out;
}

class Painter {
 public:
  Painter(HPDF_Font regular, HPDF_Font bold, g::Paper paper)
      : regular_(regular),
        bold_(bold),
        offset_(g::PageOffset(paper)),
        height_(g::SizeOf(paper).height) {}

  void set_page(HPDF_Page page) { page_ = page; }

  // Frame coordinates to the PDF's user space.
  HPDF_REAL X(double x) const { return static_cast<HPDF_REAL>(offset_.x + x); }
  HPDF_REAL Y(double y) const { return static_cast<HPDF_REAL>(height_ - (offset_.y + y)); }

  double Width(std::string_view text, bool bold, double size) const {
    HPDF_TextWidth w = HPDF_Font_TextWidth(bold ? bold_ : regular_,
                                           reinterpret_cast<const HPDF_BYTE*>(text.data()),
                                           static_cast<HPDF_UINT>(text.size()));
    return w.width * size / 1000.0;
  }

  // Registers both fonts with the page, regular first, so that every page calls them by the
  // same names as the shared stream does.
  void RegisterFonts() {
    HPDF_Page_BeginText(page_);
    HPDF_Page_SetFontAndSize(page_, regular_, 10);
    HPDF_Page_SetFontAndSize(page_, bold_, 10);
    HPDF_Page_EndText(page_);
  }

  // Text inside BeginText/EndText: `at` is the baseline point the alignment refers to.
  void Text(std::string_view text, g::Point at, double size, bool bold, g::Align align) {
    if (text.empty()) return;
    std::string shown = Printable(text);
    double x = at.x;
    if (align != g::Align::kLeft) {
      double w = Width(shown, bold, size);
      x -= align == g::Align::kCentre ? w / 2 : w;
    }
    Font(bold, size);
    HPDF_Page_TextOut(page_, X(x), Y(at.y), shown.c_str());
  }
  void Label(const g::Label& l) { Text(l.text, l.at, l.size, l.bold, l.align); }
  // Centred on `centre` across and down.
  void Centred(std::string_view text, g::Point centre, double size, bool bold) {
    Text(text, {centre.x, centre.y + kCentreDrop * size}, size, bold, g::Align::kCentre);
  }

  void Square(g::Point centre, double side) {
    HPDF_Page_Rectangle(page_, X(centre.x - side / 2), Y(centre.y + side / 2),
                        static_cast<HPDF_REAL>(side), static_cast<HPDF_REAL>(side));
  }
  void Box(const g::Rect& r) {
    HPDF_Page_Rectangle(page_, X(r.left), Y(r.bottom()), static_cast<HPDF_REAL>(r.width),
                        static_cast<HPDF_REAL>(r.height));
  }
  void Ellipse(g::Point c, double rx, double ry) {
    HPDF_Page_Ellipse(page_, X(c.x), Y(c.y), static_cast<HPDF_REAL>(rx),
                      static_cast<HPDF_REAL>(ry));
  }
  void Segment(g::Point from, g::Point to) {
    HPDF_Page_MoveTo(page_, X(from.x), Y(from.y));
    HPDF_Page_LineTo(page_, X(to.x), Y(to.y));
  }
  void LineWidth(double w) { HPDF_Page_SetLineWidth(page_, static_cast<HPDF_REAL>(w)); }
  void Fill() { HPDF_Page_Fill(page_); }
  void Stroke() { HPDF_Page_Stroke(page_); }
  void GSave() { HPDF_Page_GSave(page_); }
  void GRestore() { HPDF_Page_GRestore(page_); }
  void BeginText() {
    HPDF_Page_BeginText(page_);
    ForgetFont();
  }
  void EndText() { HPDF_Page_EndText(page_); }
  void ForgetFont() { font_size_ = -1; }

 private:
  void Font(bool bold, double size) {
    // A font change costs an operator: only when the font or size changes.
    if (bold == font_bold_ && size == font_size_) return;
    HPDF_Page_SetFontAndSize(page_, bold ? bold_ : regular_, static_cast<HPDF_REAL>(size));
    font_bold_ = bold;
    font_size_ = size;
  }

  HPDF_Page page_ = nullptr;
  HPDF_Font regular_;
  HPDF_Font bold_;
  g::Point offset_;
  double height_;
  bool font_bold_ = false;
  double font_size_ = -1;
};

// The title at the largest size from title_size down to title_min_size that fits, cut at
// the smallest when it still does not fit.
void DrawTitle(Painter& p, const std::string& title) {
  const g::SheetLayout& s = g::Layout();
  std::string text = Printable(title.empty() ? std::string("ANSWER SHEET") : title);
  double width = p.Width(text, true, 1);
  double size = s.title_size;
  // A hair below the exact fit, so that rounding does not cut the title's last character.
  if (width * size > s.title_width)
    size = std::max(s.title_min_size, s.title_width / width * (1 - 1e-9));
  while (!text.empty() && p.Width(text, true, size) > s.title_width) text.pop_back();
  p.Text(text, s.title, size, true, g::Align::kCentre);
}

// What every sheet shows: marks, title, outlines, boxes, labels, bubbles and their values.
// Shapes of one kind go into one path and are painted by one operator.
void DrawForm(Painter& p, const SheetPrint& print) {
  const g::SheetLayout& s = g::Layout();
  p.GSave();
  p.ForgetFont();

  // Registration marks.
  for (g::Point c : g::kCorners) p.Square(c, g::kCornerMarkSize);
  p.Square(g::kOrientationMark, g::kOrientationMarkSize);
  p.Fill();

  // Outlines, write-in boxes and rules.
  p.LineWidth(s.outline_width);
  for (const g::FieldLayout& f : s.fields) {
    p.Box(f.outline);
    for (const g::Column& c : f.columns)
      if (c.box.width > 0) p.Box(c.box);
  }
  p.Stroke();
  for (const g::Line& l : s.lines) {
    p.LineWidth(l.width);
    p.Segment(l.from, l.to);
    p.Stroke();
  }

  // The bubbles: every field's, the answers' only for the rows printed, and the examples.
  auto rows = [&](const g::FieldLayout& f) {
    return f.field == g::Field::kAnswers
               ? std::min(f.columns.size(),
                          static_cast<std::size_t>(std::max(0, print.answer_rows)))
               : f.columns.size();
  };
  p.LineWidth(g::kBubbleLineWidth);
  for (const g::FieldLayout& f : s.fields)
    for (std::size_t c = 0; c < rows(f); ++c)
      for (const g::Bubble& b : f.columns[c].bubbles)
        p.Ellipse(b.centre, g::kBubbleRx, g::kBubbleRy);
  for (g::Point w : s.examples.wrong) p.Ellipse(w, g::kBubbleRx, g::kBubbleRy);
  p.Stroke();
  // The wrong marks: a tick, a cross and a dot, drawn as a pencil would.
  g::Point tick = s.examples.wrong[0], cross = s.examples.wrong[1], dot = s.examples.wrong[2];
  p.LineWidth(0.9);
  p.Segment({tick.x - 3, tick.y}, {tick.x - 1, tick.y + 2.5});
  p.Segment({tick.x - 1, tick.y + 2.5}, {tick.x + 4, tick.y - 4});
  p.Segment({cross.x - 3.5, cross.y - 3.5}, {cross.x + 3.5, cross.y + 3.5});
  p.Segment({cross.x - 3.5, cross.y + 3.5}, {cross.x + 3.5, cross.y - 3.5});
  p.Stroke();
  p.Ellipse(dot, 1.4, 1.4);
  p.Ellipse(s.examples.right, g::kBubbleRx, g::kBubbleRy);
  p.Fill();

  p.BeginText();
  DrawTitle(p, print.title);
  for (const g::Label& l : s.labels) p.Label(l);
  for (const g::FieldLayout& f : s.fields) p.Label(f.heading);
  const g::FieldLayout& answers = s.field(g::Field::kAnswers);
  for (std::size_t q = 0; q < rows(answers); ++q)
    p.Text(std::to_string(q + 1), answers.columns[q].number, kNumberSize, true, g::Align::kRight);
  char value[2] = {0, 0};
  for (const g::FieldLayout& f : s.fields)
    for (std::size_t c = 0; c < rows(f); ++c)
      for (const g::Bubble& b : f.columns[c].bubbles) {
        value[0] = b.value;
        p.Centred(value, b.centre, g::kBubbleValueSize, false);
      }
  p.EndText();
  p.GRestore();
}

// What is a sheet's own: its exam code, written in the boxes and marked in the bubbles, or
// the note that asks the student to copy it.
void DrawCode(Painter& p, const std::string& code) {
  const g::SheetLayout& s = g::Layout();
  const g::FieldLayout& field = s.field(g::Field::kExamCode);
  p.ForgetFont();
  if (!code.empty()) {
    for (std::size_t c = 0; c < field.columns.size() && c < code.size(); ++c)
      for (const g::Bubble& b : field.columns[c].bubbles)
        if (b.value == code[c]) p.Ellipse(b.centre, g::kBubbleRx, g::kBubbleRy);
    p.Fill();
  }
  p.BeginText();
  if (code.empty()) {
    for (const g::Label& l : s.blank_note) p.Label(l);
  } else {
    p.Text("EXAM CODE " + code, s.code_text, s.code_size, true, g::Align::kCentre);
    for (const g::Label& l : s.code_note) p.Label(l);
    char digit[2] = {0, 0};
    for (std::size_t c = 0; c < field.columns.size() && c < code.size(); ++c) {
      const g::Rect& box = field.columns[c].box;
      digit[0] = code[c];
      p.Centred(digit, {box.left + box.width / 2, box.top + box.height / 2}, kBoxDigitSize, true);
    }
  }
  p.EndText();
}

}  // namespace

bool DrawSheets(const SheetPrint& print, std::string& pdf, std::string& error) {
  pdf_output::Document doc = pdf_output::NewDocument("mcexam-sheets", Printable(print.title));
  if (!doc) {
    error = "THE PDF LIBRARY COULD NOT START";
    return false;
  }
  HPDF_Doc d = doc.get();
  // WinAnsiEncoding shows the apostrophe as the straight mark of the name grid.
  HPDF_Font regular = HPDF_GetFont(d, "Helvetica", "WinAnsiEncoding");
  HPDF_Font bold = HPDF_GetFont(d, "Helvetica-Bold", "WinAnsiEncoding");
  Painter p(regular, bold, print.paper);
  const g::PaperSize size = g::SizeOf(print.paper);
  HPDF_Dict form = nullptr;
  for (std::size_t i = 0; i < print.codes.size(); ++i) {
    if (HPDF_GetError(d) != HPDF_OK) break;
    HPDF_Page page = HPDF_AddPage(d);
    if (!page) break;
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(size.width));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(size.height));
    p.set_page(page);
    p.RegisterFonts();
    if (!form) {
      HPDF_Page_New_Content_Stream(page, &form);
      DrawForm(p, print);
      HPDF_Page_New_Content_Stream(page, nullptr);
    } else {
      HPDF_Page_Insert_Shared_Content_Stream(page, form);
    }
    DrawCode(p, print.codes[i]);
  }
  return pdf_output::SaveToMemory(d, pdf, error);
}

}  // namespace mcexam::sheets
