// The answer sheet's geometry: where every registration mark, bubble, box and label lies.
// It is the one description of the sheet: the sheet printer draws from it and the scan reader
// measures against it; neither holds a coordinate of its own. Standard library only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mcexam::sheet_geometry {

// ---- Coordinates ---------------------------------------------------------------------------
// All sizes are in points (1/72 inch). Two systems, both with y growing downwards:
//  - frame coordinates: origin at the centre of the top-left registration mark, x to the
//    right; the frame is the rectangle spanned by the centres of the four corner marks,
//    kFrameWidth x kFrameHeight. Every part of the form has the same frame coordinates on
//    every paper, so a reader maps frame coordinates to pixels from the four marks alone;
//  - page coordinates: from the top-left corner of the page (what the JSON gives). The frame
//    is centred on the page, so page = frame + PageOffset(paper).
// A PDF's own user space has y growing upwards: y_pdf = page height - y_page.

struct Point {
  double x = 0;
  double y = 0;
};

// left/top is the corner nearest the origin; width and height are not negative.
struct Rect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

enum class Paper { kLetter, kA4 };

struct PaperSize {
  double width = 0;
  double height = 0;
};

PaperSize SizeOf(Paper paper);                           // letter 612 x 792, A4 595.276 x 841.89
std::optional<Paper> PaperNamed(std::string_view name);  // "letter" or "a4"
std::string_view NameOf(Paper paper);                    // "letter" or "a4"

inline constexpr double kFrameWidth = 530;
inline constexpr double kFrameHeight = 720;

// Where the frame's origin lies on the page: the frame is centred on it.
Point PageOffset(Paper paper);
Point OnPage(Point frame, Paper paper);

// ---- Registration marks --------------------------------------------------------------------
// Four solid black squares of side kCornerMarkSize, centred on the frame corners
//   (0, 0) top-left, (kFrameWidth, 0) top-right, (kFrameWidth, kFrameHeight) bottom-right,
//   (0, kFrameHeight) bottom-left.
// The orientation mark tells top from bottom: one smaller solid square of side
// kOrientationMarkSize centred on kOrientationMark = (24, 0), i.e. on the top edge of the
// frame just right of the top-left mark, with a clear gap of 10 points between them. No
// other mark stands beside any corner mark: a sheet fed upside down shows the small square
// beside the bottom-right mark, on the bottom edge (at frame (kFrameWidth - 24, kFrameHeight)
// of the upright sheet).
// Apart from the orientation mark, nothing else is printed within kQuietZone points of a
// corner mark's edges, and the frame is taller than wide (720 : 530), so a quarter turn is
// told apart by the sides' lengths. On both papers every mark keeps more than 20 points from
// every page edge.
inline constexpr double kCornerMarkSize = 18;
inline constexpr double kOrientationMarkSize = 10;
inline constexpr Point kOrientationMark{24, 0};
inline constexpr double kQuietZone = 18;

// Corner centres in frame coordinates: top-left, top-right, bottom-right, bottom-left.
inline constexpr std::array<Point, 4> kCorners{
    Point{0, 0}, Point{kFrameWidth, 0}, Point{kFrameWidth, kFrameHeight}, Point{0, kFrameHeight}};

// ---- Bubbles -------------------------------------------------------------------------------
// Every bubble is an ellipse with half-axes kBubbleRx (across) and kBubbleRy (down), drawn as
// an outline of kBubbleLineWidth with its value printed inside it in kBubbleValueSize
// Helvetica, centred. Centres are at least 14 points apart across and 11 down.
inline constexpr double kBubbleRx = 4.5;
inline constexpr double kBubbleRy = 3.5;
inline constexpr double kBubbleLineWidth = 0.6;
inline constexpr double kBubbleValueSize = 5;

// ---- Fields --------------------------------------------------------------------------------
// The fields of the text sheet record, each a grid of bubbles with one column per character.
// A column's bubbles stand for its field's values in order (top to bottom; for answers, left
// to right). An unmarked column is a blank.
enum class Field { kName, kStudentNumber, kSectionNumber, kSectionCode, kExamCode, kAnswers };
inline constexpr int kFieldCount = 6;
inline constexpr std::array<Field, kFieldCount> kFields{
    Field::kName,        Field::kStudentNumber, Field::kSectionNumber,
    Field::kSectionCode, Field::kExamCode,      Field::kAnswers};

inline constexpr std::string_view kNameValues = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.,'-";
inline constexpr std::string_view kDigitValues = "0123456789";
inline constexpr std::string_view kOptionValues = "12345";

inline constexpr int kNameColumns = 14;
inline constexpr int kStudentNumberColumns = 9;
inline constexpr int kSectionNumberColumns = 4;
inline constexpr int kSectionCodeColumns = 2;
inline constexpr int kExamCodeColumns = 5;
inline constexpr int kAnswerRows = 74;  // every sheet has places for all of them

// The text sheet record: one line per sheet, kTextRecordLength columns.
//   1-14 name, 15-23 student number, 24-27 section number, 28-29 section code, 30 blank,
//   31-35 exam code, then the 74 answers as 37 pairs of two columns (one digit each):
//   pairs 1-5 in 36-45, 6-10 in 47-56, 11-15 in 58-67, 16-25 in 69-88, 26-30 in 90-99,
//   31-37 in 101-114, the columns 46, 57, 68, 89 and 100 between them blank.
inline constexpr int kTextRecordLength = 114;

// The record column (1-based) that holds column `column` (0-based) of `field`; for the
// answers, `column` is the question's position less one.
int TextColumn(Field field, int column);

// ---- Printed texts -------------------------------------------------------------------------
enum class Align { kLeft, kCentre, kRight };

struct Label {
  std::string_view text;
  Point at;  // baseline point: its left end, centre or right end as `align` says
  double size = 0;
  bool bold = false;
  Align align = Align::kLeft;
};

struct Bubble {
  char value = ' ';
  Point centre;  // frame coordinates
};

struct Column {
  std::vector<Bubble> bubbles;  // one per value of the field, in the order of the values
  // The box above the column where the student writes the character (not for answers).
  Rect box;
  // Answers: the right end of the question number's baseline (the number is right-aligned).
  Point number;
  int text_column = 0;  // TextColumn(field, index of this column)
};

struct FieldLayout {
  Field field = Field::kName;
  std::string_view key;     // the field's name in the JSON: "name", "student_number", ...
  std::string_view values;  // kNameValues, kDigitValues or kOptionValues
  std::vector<Column> columns;
  Rect outline;   // answers: the whole answer area
  Label heading;  // "NAME", "STUDENT NUMBER", ...
};

struct Line {
  Point from;
  Point to;
  double width = 0;
};

// The example of right and wrong marks: bubbles at these centres, `right` drawn filled, the
// others as a tick, a cross and a dot in the bubble; the texts are in `labels`.
struct MarkExamples {
  Point right;
  std::array<Point, 3> wrong;
};

struct SheetLayout {
  std::array<FieldLayout, kFieldCount> fields;  // in the order of kFields
  const FieldLayout& field(Field f) const { return fields[static_cast<int>(f)]; }

  // The bank's title heads the sheet, centred on `title` in bold at `title_size`, made
  // smaller (down to `title_min_size`) until it fits `title_width`, then cut.
  Point title;
  double title_size = 0;
  double title_min_size = 0;
  double title_width = 0;

  // A sheet printed for one version states its exam code here (centred, bold, code_size),
  // with `code_note` below it; the digits also go into the exam code's write-in boxes and
  // their bubbles are filled. A blank sheet prints `blank_note` instead, one text per line.
  Point code_text;
  double code_size = 0;
  std::vector<Label> code_note;
  std::vector<Label> blank_note;

  std::vector<Label> labels;  // headings, notes, the footer: printed on every sheet
  std::vector<Line> lines;    // rules and the signature line
  MarkExamples examples;
  double outline_width = 0;  // line width of field outlines and write-in boxes
};

// The layout, built once.
const SheetLayout& Layout();

// ---- The geometry file ---------------------------------------------------------------------
// The JSON written beside the sheet PDF, in page coordinates for `paper`:
//   {"paper": {"width": W, "height": H}, "bubble": {"rx": RX, "ry": RY},
//    "corners": [[x, y] x 4: top-left, top-right, bottom-right, bottom-left],
//    "fields": {"name": [[{"value": "A", "x": X, "y": Y}, ...], ...], "student_number": ...,
//               "section_number": ..., "section_code": ..., "exam_code": ...,
//               "answers": [...]},
//    "pages": [{"exam_code": "11111"}, {"exam_code": null}, ...]}
// one list per column; "answers" holds the first `answer_rows` questions (the rows printed).
// `pages` has one entry per page: the exam code printed on it, or "" for a blank sheet
// (null). Every number has three decimals, so the same sheets give the same bytes.
std::string GeometryJson(Paper paper, int answer_rows, const std::vector<std::string>& pages);

}  // namespace mcexam::sheet_geometry
