// The review pages: made from a page and its reading in the thread that read it (reducing and
// compressing the image is most of the work), drawn into one PDF with libharu at the end.
#include "scan/review_pdf.h"

#include <allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "pdf_output/haru_document.h"
#include "sheet_geometry/sheet_geometry.h"

namespace mcexam::scan {

namespace geometry = mcexam::sheet_geometry;

namespace {

// The review image is reduced to about this many pixels a point (100 dpi).
constexpr double kReviewPixelsPerPoint = 100.0 / 72;
constexpr int kJpegQuality = 60;

// US Letter in points. PDF coordinates start at the bottom left and y grows upwards, so the layout
// code below starts near kPageHeight and subtracts.
constexpr double kPageWidth = 612, kPageHeight = 792, kMargin = 24;
constexpr double kHeadingSize = 11, kNoteSize = 8, kNoteLeading = 10;
// The cap keeps room for the image: 14 notes at 10 points each take 140 points of the page's
// height.
constexpr std::size_t kMostNotes = 14;

// The names end in a space where a number follows as a separate word. Answers have none, so the
// column at index 11 becomes "Q12" while a student number column reads "NUMBER 3".
const char* ShortName(geometry::Field f) {
  switch (f) {
    case geometry::Field::kName:
      return "NAME ";
    case geometry::Field::kStudentNumber:
      return "NUMBER ";
    case geometry::Field::kSectionNumber:
      return "SECTION ";
    case geometry::Field::kSectionCode:
      return "SECTION CODE ";
    case geometry::Field::kExamCode:
      return "EXAM CODE ";
    case geometry::Field::kAnswers:
      return "Q";
  }
  return "";
}

// Gives an empty string when the picture can't be made or compressed. RenderReviewPdf then keeps
// the page's heading and notes and leaves out the image.
std::string Jpeg(const GreyImage& image) {
  PIX* pix = pixCreate(image.width, image.height, 8);
  if (!pix) return {};
  l_uint32* data = pixGetData(pix);
  const l_int32 wpl = pixGetWpl(pix);
  for (int y = 0; y < image.height; ++y) {
    // Leptonica counts a row's length in 32-bit words, so the step is in words, and SET_DATA_BYTE
    // finds the right byte within a word on either byte order.
    l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wpl;
    for (int x = 0; x < image.width; ++x) SET_DATA_BYTE(line, x, image.at(x, y));
  }
  l_uint8* bytes = nullptr;
  size_t size = 0;
  std::string out;
  if (pixWriteMemJpeg(&bytes, &size, pix, kJpegQuality, 0) == 0 && bytes)
    out.assign(reinterpret_cast<const char*>(bytes), size);
  // Leptonica allocates the compressed buffer and leaves it to the caller to free, on the failing
  // path as well.
  lept_free(bytes);
  pixDestroy(&pix);
  return out;
}

// Text for the PDF's standard font: bytes outside printable ASCII print as "?".
std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
  return out;
}

// Only builds the path; the caller has to stroke it. Points have y growing downwards from the top
// of an area `height` units tall, so y is flipped: with height 14, y0 100 and scale 1, a point at
// y = 0 lands at 114. At least one point is needed, since libharu closes only a path that has been
// begun.
void Polygon(HPDF_Page page, const std::vector<Point>& points, double x0, double y0, double scale,
             double height) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto x = static_cast<HPDF_REAL>(x0 + points[i].x * scale);
    auto y = static_cast<HPDF_REAL>(y0 + (height - points[i].y) * scale);
    if (i == 0)
      HPDF_Page_MoveTo(page, x, y);
    else
      HPDF_Page_LineTo(page, x, y);
  }
  HPDF_Page_ClosePath(page);
}

// A stroke drawn twice: wide in white, then narrower in its colour, so that it stands out on
// dark print and on white paper alike.
void HaloStroke(HPDF_Page page, const ReviewShape& s, double x0, double y0, double scale,
                double height, double width, float r, float g, float b, const HPDF_UINT16* dash,
                HPDF_UINT dashes) {
  // The white pass is solid even for a dashed shape, so the gaps between dashes show white and not
  // the print beneath.
  HPDF_Page_SetDash(page, nullptr, 0, 0);
  HPDF_Page_SetRGBStroke(page, 1, 1, 1);
  // The extra 1.6 points leave a white rim of 0.8 on either side of the coloured line.
  HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(width + 1.6));
  Polygon(page, s.outline, x0, y0, scale, height);
  HPDF_Page_Stroke(page);
  HPDF_Page_SetDash(page, dash, dashes, 0);
  HPDF_Page_SetRGBStroke(page, r, g, b);
  HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(width));
  // Stroking uses up the path, so it has to be built a second time.
  Polygon(page, s.outline, x0, y0, scale, height);
  HPDF_Page_Stroke(page);
  // The dash setting stays with the page; without this reset the border of a Label drawn next
  // would be dashed too.
  HPDF_Page_SetDash(page, nullptr, 0, 0);
}

// Draws in the page's current fill colour with the baseline at y, so code that changes the fill
// must put black back before text is drawn.
void Text(HPDF_Page page, HPDF_Font font, double size, double x, double y,
          const std::string& text) {
  HPDF_Page_BeginText(page);
  HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(size));
  HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y),
                    Printable(text).c_str());
  HPDF_Page_EndText(page);
}

// A label on a white box with a black border, its left end at (x, y).
void Label(HPDF_Page page, HPDF_Font font, double x, double y, const std::string& text) {
  const double size = 7;
  // The width is measured with the page's current font and size, so these are set first, and on
  // the Printable text, which is what Text draws.
  HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(size));
  double w = HPDF_Page_TextWidth(page, Printable(text).c_str());
  HPDF_Page_SetRGBFill(page, 1, 1, 1);
  HPDF_Page_SetRGBStroke(page, 0, 0, 0);
  HPDF_Page_SetLineWidth(page, 0.6f);
  // y is the text's baseline: the box reaches from 2 below it to 8 above, with 2 points of padding
  // at each end of the text.
  HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y - 2),
                      static_cast<HPDF_REAL>(w + 4), static_cast<HPDF_REAL>(size + 3));
  HPDF_Page_FillStroke(page);
  // Back to black, or this text and what follows on the page would be white.
  HPDF_Page_SetRGBFill(page, 0, 0, 0);
  Text(page, font, size, x + 2, y, text);
}

const HPDF_UINT16 kDoubtfulDash[] = {2, 2};
const HPDF_UINT16 kColumnDash[] = {5, 3};

// (x0, y0) is the bottom left of the drawing area on the PDF page, `height` its height in the
// shape's own units and `scale` the points per unit.
void DrawShape(HPDF_Page page, HPDF_Font bold, const ReviewShape& s, double x0, double y0,
               double scale, double height) {
  switch (s.style) {
    case ReviewShape::Style::kRead:
      HaloStroke(page, s, x0, y0, scale, height, 0.9, 0, 0, 0, nullptr, 0);
      break;
    case ReviewShape::Style::kDoubtful:
      HaloStroke(page, s, x0, y0, scale, height, 0.9, 0, 0, 0, kDoubtfulDash, 2);
      break;
    case ReviewShape::Style::kColumn: {
      HaloStroke(page, s, x0, y0, scale, height, 2.0, 0.85f, 0, 0, kColumnDash, 2);
      // The outline's y grows downwards, so its top is the smallest y. The extremes are searched
      // for because a tilted page gives no fixed corner that holds both.
      double right = -INFINITY, top = INFINITY;
      for (const Point& p : s.outline) {
        right = std::max(right, p.x);
        top = std::min(top, p.y);
      }
      if (!s.label.empty())
        Label(page, bold, x0 + right * scale + 2, y0 + (height - top) * scale - 6, s.label);
      break;
    }
  }
}

}  // namespace

// Shapes are stored in pixels of the reduced, upright image, the same coordinates as r.width and
// r.height. Without a found sheet there is no map to place them, so the page gets only its image,
// heading and notes.
ReviewPage MakeReviewPage(const GreyImage& page, const SheetReading* reading, std::string heading,
                          std::vector<std::string> notes) {
  ReviewPage r;
  r.heading = std::move(heading);
  r.notes = std::move(notes);
  int factor = 1;
  if (reading && reading->found())
    factor = static_cast<int>(
        std::lround(reading->registration.pixels_per_point / kReviewPixelsPerPoint));
  else
    factor = static_cast<int>(
        std::lround(std::max(page.width, page.height) / (kReviewPixelsPerPoint * 792)));
  // At 300 dpi a found sheet has about 4.17 pixels a point, and 4.17 / 1.39 gives 3. Without one
  // the longer side is taken as 792 points: 3300 / 1100 gives 3 as well. A small image can round
  // to 0, which would break the divisions by factor below.
  factor = std::max(1, factor);
  GreyImage small = Reduced(page, factor);
  // A sheet that lies turned on the page is shown upright.
  const int turns = reading && reading->found() ? reading->registration.quarter_turns : 0;
  // The size before turning. `upright` needs these values even after `small` is replaced by the
  // turned image, so they are kept apart from it.
  const int w = small.width, h = small.height;
  // With one quarter turn clockwise the sheet's top left lies at the page's top right: (w, 0) maps
  // to (0, 0).
  auto upright = [&](Point p) {
    switch (turns) {
      case 1:
        return Point{p.y, w - p.x};
      case 2:
        return Point{w - p.x, h - p.y};
      case 3:
        return Point{h - p.y, p.x};
      default:
        return p;
    }
  };
  if (turns != 0) {
    GreyImage turned(turns == 2 ? w : h, turns == 2 ? h : w);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Pixel centres are mapped, not corners. With w = 10, column 0 turned upside down gives
        // 9.5 and so column 9; without the half it would give 10, outside the image.
        Point to = upright({x + 0.5, y + 0.5});
        turned.at(static_cast<int>(to.x), static_cast<int>(to.y)) = small.at(x, y);
      }
    small = std::move(turned);
  }
  r.width = small.width;
  r.height = small.height;
  r.jpeg = Jpeg(small);
  if (!reading || !reading->found()) return r;

  const Homography& map = reading->registration.frame_to_page;
  // Frame points go to page pixels, then to reduced pixels, then through the same turn as the
  // image, so shapes and image stay aligned.
  auto to_review = [&](Point frame) {
    Point p = map.Map(frame);
    return upright(Point{p.x / factor, p.y / factor});
  };
  // A 16-sided outline 0.8 points outside the bubble's edge. Each point is mapped on its own, so
  // the ring follows the tilt of a photographed page.
  auto ellipse = [&](const geometry::Bubble& b) {
    std::vector<Point> out;
    for (int k = 0; k < 16; ++k) {
      double a = 2 * 3.14159265358979323846 * k / 16;
      out.push_back(to_review({b.centre.x + (geometry::kBubbleRx + 0.8) * std::cos(a),
                               b.centre.y + (geometry::kBubbleRy + 0.8) * std::sin(a)}));
    }
    return out;
  };
  const geometry::SheetLayout& layout = geometry::Layout();
  for (std::size_t f = 0; f < layout.fields.size(); ++f) {
    const geometry::FieldLayout& field = layout.fields[f];
    // The index f serves both lists, so decisions must hold its fields in the layout's order.
    // Columns stop at the shorter of the two.
    for (std::size_t c = 0; c < field.columns.size() && c < reading->decisions[f].size(); ++c) {
      const ColumnDecision& d = reading->decisions[f][c];
      const auto& bubbles = field.columns[c].bubbles;
      for (int b : d.marked)
        r.shapes.push_back(
            {ReviewShape::Style::kRead, ellipse(bubbles[static_cast<std::size_t>(b)]), ""});
      for (int b : d.doubtful)
        r.shapes.push_back(
            {ReviewShape::Style::kDoubtful, ellipse(bubbles[static_cast<std::size_t>(b)]), ""});
      bool incomplete_code =
          field.field == geometry::Field::kExamCode && d.verdict == Verdict::kBlank;
      // A blank exam code column gets a box even when it isn't flagged; in other fields only the
      // flag decides.
      if (!d.flagged() && !incomplete_code) continue;
      double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
      for (const geometry::Bubble& b : bubbles) {
        x0 = std::min(x0, b.centre.x), y0 = std::min(y0, b.centre.y);
        x1 = std::max(x1, b.centre.x), y1 = std::max(y1, b.centre.y);
      }
      // The box is first taken around the bubbles' centres, so the margin adds a bubble's radius
      // plus 2.5 points of air.
      const double mx = geometry::kBubbleRx + 2.5, my = geometry::kBubbleRy + 2.5;
      r.shapes.push_back({ReviewShape::Style::kColumn,
                          {to_review({x0 - mx, y0 - my}), to_review({x1 + mx, y0 - my}),
                           to_review({x1 + mx, y1 + my}), to_review({x0 - mx, y1 + my})},
                          ShortName(field.field) + std::to_string(c + 1)});
    }
  }
  return r;
}

bool RenderReviewPdf(const std::vector<ReviewPage>& pages, const std::string& summary,
                     std::string& pdf, std::string& error) {
  pdf_output::Document doc = pdf_output::NewDocument("mcexam-scan", "Answer sheets to review");
  if (!doc) {
    error = "THE PDF LIBRARY COULD NOT START";
    return false;
  }
  // A plain handle to what doc holds, so doc has to live until the save at the end.
  HPDF_Doc d = doc.get();
  HPDF_Font font = HPDF_GetFont(d, "Helvetica", "WinAnsiEncoding");
  HPDF_Font bold = HPDF_GetFont(d, "Helvetica-Bold", "WinAnsiEncoding");

  // The first page: what the review holds and how to read its drawings.
  {
    HPDF_Page page = HPDF_AddPage(d);
    HPDF_Page_SetWidth(page, kPageWidth);
    HPDF_Page_SetHeight(page, kPageHeight);
    double y = kPageHeight - kMargin - 24;
    Text(page, bold, 16, kMargin + 12, y, "Answer sheets to review");
    y -= 24;
    Text(page, font, 10, kMargin + 12, y, summary);
    y -= 30;
    struct Legend {
      ReviewShape::Style style;
      const char* text;
    } legend[] = {
        {ReviewShape::Style::kRead, "a mark the reader counted"},
        {ReviewShape::Style::kDoubtful, "a bubble neither clearly marked nor clearly empty"},
        {ReviewShape::Style::kColumn,
         "a column written as ? (or an exam code column left empty): check it"},
    };
    for (const Legend& l : legend) {
      ReviewShape s{l.style, {}, l.style == ReviewShape::Style::kColumn ? "Q12" : ""};
      // The samples live in an area 14 units high drawn at scale 1, so DrawShape shows them just
      // as it does on real pages. The ring around (20, 7) spans 1.5 to 12.5 in height and fits.
      if (l.style == ReviewShape::Style::kColumn)
        s.outline = {{0, 0}, {40, 0}, {40, 14}, {0, 14}};
      else
        for (int k = 0; k < 16; ++k) {
          double a = 2 * 3.14159265358979323846 * k / 16;
          s.outline.push_back({20 + 7 * std::cos(a), 7 + 5.5 * std::sin(a)});
        }
      DrawShape(page, bold, s, kMargin + 12, y - 14, 1, 14);
      Text(page, font, 9, kMargin + 100, y - 10, l.text);
      y -= 28;
    }
    Text(page, font, 9, kMargin + 12, y - 6,
         "Each page shows the page as scanned, its notes above it. Correct the text sheet file "
         "where a");
    Text(page, font, 9, kMargin + 12, y - 18,
         "? stands for a mark that you can read, before the grading run.");
  }

  for (const ReviewPage& r : pages) {
    // libharu keeps its error state, so no further pages are tried once a call has failed.
    if (HPDF_GetError(d) != HPDF_OK) break;
    HPDF_Page page = HPDF_AddPage(d);
    HPDF_Page_SetWidth(page, kPageWidth);
    HPDF_Page_SetHeight(page, kPageHeight);
    double y = kPageHeight - kMargin - kHeadingSize;
    Text(page, bold, kHeadingSize, kMargin, y, r.heading);
    y -= 4;
    std::size_t shown = std::min(r.notes.size(), kMostNotes);
    for (std::size_t i = 0; i < shown; ++i) {
      y -= kNoteLeading;
      std::string note = r.notes[i];
      // The last line gives way to a count only when there are too many notes. With 20, 13 are
      // shown and the 14th line reads "... AND 7 MORE"; exactly 14 are all shown.
      if (i + 1 == kMostNotes && r.notes.size() > kMostNotes)
        note = "... AND " + std::to_string(r.notes.size() - kMostNotes + 1) + " MORE";
      Text(page, font, kNoteSize, kMargin, y, note);
    }
    y -= 8;
    if (r.jpeg.empty() || r.width <= 0 || r.height <= 0) continue;
    HPDF_Image image =
        HPDF_LoadJpegImageFromMem(d, reinterpret_cast<const HPDF_BYTE*>(r.jpeg.data()),
                                  static_cast<HPDF_UINT>(r.jpeg.size()));
    if (!image) break;
    // The image gets the height the notes leave: 721 points without notes, 581 with 14 lines.
    double box_w = kPageWidth - 2 * kMargin, box_h = y - kMargin;
    // The smaller ratio fits both sides and keeps the proportions. An image of 850 by 1100 pixels
    // without notes is limited by its height, 721 / 1100, or about 0.66.
    double scale = std::min(box_w / r.width, box_h / r.height);
    double w = r.width * scale, h = r.height * scale;
    // Centred across the page, with its top edge right below the notes. DrawShape gets the same
    // origin and scale, which puts the shapes over their pixels.
    double x0 = kMargin + (box_w - w) / 2, y0 = y - h;
    HPDF_Page_DrawImage(page, image, static_cast<HPDF_REAL>(x0), static_cast<HPDF_REAL>(y0),
                        static_cast<HPDF_REAL>(w), static_cast<HPDF_REAL>(h));
    HPDF_Page_SetRGBStroke(page, 0, 0, 0);
    HPDF_Page_SetLineWidth(page, 0.5f);
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x0), static_cast<HPDF_REAL>(y0),
                        static_cast<HPDF_REAL>(w), static_cast<HPDF_REAL>(h));
    HPDF_Page_Stroke(page);
    // Marks first, the boxes of the columns to check over them.
    for (const ReviewShape& s : r.shapes)
      if (s.style != ReviewShape::Style::kColumn) DrawShape(page, bold, s, x0, y0, scale, r.height);
    for (const ReviewShape& s : r.shapes)
      if (s.style == ReviewShape::Style::kColumn) DrawShape(page, bold, s, x0, y0, scale, r.height);
  }
  return pdf_output::SaveToMemory(d, pdf, error);
}

}  // namespace mcexam::scan
