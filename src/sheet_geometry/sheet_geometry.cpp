// The answer sheet's layout in frame coordinates, its place on the page, the text sheet
// record's columns and the geometry file.
#include "sheet_geometry/sheet_geometry.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace mcexam::sheet_geometry {
namespace {

// Pitch of the bubble grids: across (between the columns of a field) and down.
constexpr double kColumnPitch = 14;
// Down the sheet a bubble is 7 points high (twice kBubbleRy), so this pitch leaves 4 points clear
// between rows. Reducing it brings neighbouring marks closer together.
constexpr double kRowPitch = 11;

// The identification area: every field's heading baseline, write-in boxes and first row.
constexpr double kIdTop = 50;
constexpr double kHeadingBaseline = 60;
constexpr double kBoxTop = 66;
// Two points less than kColumnPitch, so the write-in boxes of neighbouring columns stay separate.
constexpr double kBoxWidth = 12;
constexpr double kBoxHeight = 14;
// A row position is the centre of its bubbles, not their top: the boxes end at 66 + 14 = 80 and
// the first bubbles begin at 90 - 3.5 = 86.5.
constexpr double kFirstRow = 90;
constexpr double kHeadingSize = 7;
constexpr double kNoteSize = 6;

// The exam code, below the student number.
constexpr double kCodeTop = 208;
constexpr double kCodeHeadingBaseline = 218;
constexpr double kCodeBoxTop = 224;
// Keeps the same distance below its box top as kFirstRow does below kBoxTop, 24 points, so the two
// kinds of grid look alike.
constexpr double kCodeFirstRow = 248;

// The answers: four blocks of 20 rows in groups of five.
constexpr double kAnswersTop = 428;
constexpr double kAnswersHeadingBaseline = 440;
constexpr double kAnswersFirstRow = 456;
// The last row of a full block is centred at 456 + 11 * 19 + 6 * 3 = 683, so its bubbles end at
// 686.5, inside this edge. A change to the row pitch, group gap or first row has to be checked
// against it.
constexpr double kAnswersBottom = 692;
constexpr double kGroupGap = 6;
constexpr int kBlockRows = 20;
constexpr double kFirstBlock = 25;
// Block lefts are 25, 155, 285 and 415. In the last block the fifth option is centred at 415 + 22
// + 4 * 15 = 497, which keeps its bubble left of kRightEdge.
constexpr double kBlockPitch = 130;
constexpr double kNumberRight = 12;  // number's right end from the block's left
constexpr double kFirstOption = 22;  // first option's centre from the block's left
constexpr double kOptionPitch = 15;

constexpr double kLeftEdge = 6;     // left side of the name and answer outlines
constexpr double kRightEdge = 524;  // right side of the rightmost outlines

Point Add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }

// A field with `columns` columns whose first bubble column is centred at x0, rows from y0
// at kRowPitch, each column with a write-in box whose top is box_top.
FieldLayout Grid(Field field, std::string_view key, std::string_view values, int columns, double x0,
                 double y0, double box_top) {
  FieldLayout f;
  f.field = field;
  // Key and values are kept as views, not copies, so the caller must pass text that outlives the
  // layout, such as string literals and the constants of the header.
  f.key = key;
  f.values = values;
  for (int c = 0; c < columns; ++c) {
    // The reference holds only until the next emplace_back, which may move the columns; each pass
    // takes a new one.
    Column& col = f.columns.emplace_back();
    double x = x0 + kColumnPitch * c;
    for (std::size_t r = 0; r < values.size(); ++r)
      col.bubbles.push_back({values[r], {x, y0 + kRowPitch * static_cast<double>(r)}});
    // Bubbles are placed by their centre but a Rect by its top-left corner, hence the half width
    // taken off x.
    col.box = {x - kBoxWidth / 2, box_top, kBoxWidth, kBoxHeight};
    col.text_column = TextColumn(field, c);
  }
  return f;
}

// The first column's centre for `columns` columns centred in [left, right].
double CentredStart(double left, double right, int columns) {
  // The centres of n columns span n - 1 pitches, and half of that span goes left of the middle.
  // For the name: (6 + 210) / 2 - 14 * 13 / 2 = 17, so its 14 columns are centred from 17 to 199.
  return (left + right) / 2 - kColumnPitch * (columns - 1) / 2;
}

// Here a "column" is one question and its bubbles run across the sheet, so Grid, which stacks
// values downwards, cannot build it. No write-in box is set; the place of the question number is
// set instead.
FieldLayout Answers() {
  FieldLayout f;
  f.field = Field::kAnswers;
  f.key = "answers";
  f.values = kOptionValues;
  for (int q = 0; q < kAnswerRows; ++q) {
    // Questions run down a block before the next block starts. For q = 27 the block is 1 and the
    // row 7, so left = 155 and y = 456 + 77 + 6 = 539. The last block holds only 14 rows, since 74
    // = 3 * 20 + 14.
    int block = q / kBlockRows;
    int row = q % kBlockRows;
    double left = kFirstBlock + kBlockPitch * block;
    // Integer division adds one gap per completed group of five: rows 0 to 4 get none, rows 5 to 9
    // get 6 points, rows 15 to 19 get 18.
    double y = kAnswersFirstRow + kRowPitch * row + kGroupGap * (row / 5);
    Column& col = f.columns.emplace_back();
    for (std::size_t k = 0; k < kOptionValues.size(); ++k)
      col.bubbles.push_back(
          {kOptionValues[k], {left + kFirstOption + kOptionPitch * static_cast<double>(k), y}});
    // y is the bubbles' centre line while text stands on its baseline; 2.5 points lower puts the
    // digits level with the bubbles.
    col.number = {left + kNumberRight, y + 2.5};
    col.text_column = TextColumn(Field::kAnswers, q);
  }
  f.outline = {kLeftEdge, kAnswersTop, kRightEdge - kLeftEdge, kAnswersBottom - kAnswersTop};
  f.heading = {
      "ANSWERS", {kLeftEdge + 6, kAnswersHeadingBaseline}, kHeadingSize, true, Align::kLeft};
  return f;
}

SheetLayout Build() {
  SheetLayout s;
  // Name: 14 columns at the left, 30 rows.
  constexpr double kNameRight = 210;
  // The index into `fields` must equal the Field enumerator's value, because SheetLayout::field()
  // looks a field up by that number.
  FieldLayout& name = s.fields[0];
  // The assignment replaces the whole FieldLayout, so outline and heading have to be set after it.
  name = Grid(Field::kName, "name", kNameValues, kNameColumns,
              CentredStart(kLeftEdge, kNameRight, kNameColumns), kFirstRow, kBoxTop);
  // The 30 rows span 29 pitches, and 9 points past the last centre close the outline at 90 + 319 +
  // 9 = 418, ten points above the answer area.
  name.outline = {kLeftEdge, kIdTop, kNameRight - kLeftEdge,
                  kFirstRow + kRowPitch * 29 + 9 - kIdTop};
  name.heading = {"NAME", {kLeftEdge + 6, kHeadingBaseline}, kHeadingSize, true, Align::kLeft};

  // Student number, section number and section code side by side right of the name.
  constexpr double kStudentLeft = 224, kStudentRight = 360;
  constexpr double kSectionLeft = 368, kSectionRight = 440;
  constexpr double kCodeLeft = 448;
  constexpr double kDigitsBottom = kFirstRow + kRowPitch * 9 + 9;
  FieldLayout& student = s.fields[1];
  student =
      Grid(Field::kStudentNumber, "student_number", kDigitValues, kStudentNumberColumns,
           CentredStart(kStudentLeft, kStudentRight, kStudentNumberColumns), kFirstRow, kBoxTop);
  // The three digit fields share this bottom, 90 + 99 + 9 = 198, which leaves ten points before
  // the exam code's outline at 208.
  student.outline = {kStudentLeft, kIdTop, kStudentRight - kStudentLeft, kDigitsBottom - kIdTop};
  student.heading = {"STUDENT NUMBER",
                     {(kStudentLeft + kStudentRight) / 2, kHeadingBaseline},
                     kHeadingSize,
                     true,
                     Align::kCentre};

  FieldLayout& section = s.fields[2];
  section =
      Grid(Field::kSectionNumber, "section_number", kDigitValues, kSectionNumberColumns,
           CentredStart(kSectionLeft, kSectionRight, kSectionNumberColumns), kFirstRow, kBoxTop);
  section.outline = {kSectionLeft, kIdTop, kSectionRight - kSectionLeft, kDigitsBottom - kIdTop};
  section.heading = {"SECTION NUMBER",
                     {(kSectionLeft + kSectionRight) / 2, kHeadingBaseline},
                     kHeadingSize,
                     true,
                     Align::kCentre};

  FieldLayout& code = s.fields[3];
  code = Grid(Field::kSectionCode, "section_code", kDigitValues, kSectionCodeColumns,
              CentredStart(kCodeLeft, kRightEdge, kSectionCodeColumns), kFirstRow, kBoxTop);
  code.outline = {kCodeLeft, kIdTop, kRightEdge - kCodeLeft, kDigitsBottom - kIdTop};
  code.heading = {"SECTION CODE",
                  {(kCodeLeft + kRightEdge) / 2, kHeadingBaseline},
                  kHeadingSize,
                  true,
                  Align::kCentre};

  // The exam code below the student number, its note beside it.
  constexpr double kExamRight = 330;
  // Five option values make four pitches: 248 + 44 + 9 = 301. The marking instructions start below
  // that, at 322.
  constexpr double kExamBottom = kCodeFirstRow + kRowPitch * 4 + 9;
  FieldLayout& exam = s.fields[4];
  exam = Grid(Field::kExamCode, "exam_code", kOptionValues, kExamCodeColumns,
              CentredStart(kStudentLeft, kExamRight, kExamCodeColumns), kCodeFirstRow, kCodeBoxTop);
  exam.outline = {kStudentLeft, kCodeTop, kExamRight - kStudentLeft, kExamBottom - kCodeTop};
  exam.heading = {"EXAM CODE",
                  {(kStudentLeft + kExamRight) / 2, kCodeHeadingBaseline},
                  kHeadingSize,
                  true,
                  Align::kCentre};

  s.fields[5] = Answers();

  s.title = {kFrameWidth / 2, 22};
  s.title_size = 12;
  s.title_min_size = 7;
  // Centred on 265, this width reaches from 45 to 485. The quiet zones of the top marks end at 27
  // and begin again at 503, so a title of full width stays out of both.
  s.title_width = 440;

  // Beside the exam code: the code of a version's sheet, or how to copy it.
  constexpr double kNoteLeft = 342;
  constexpr double kNoteCentre = (kNoteLeft + kRightEdge) / 2;
  s.code_text = {kNoteCentre, 240};
  s.code_size = 16;
  s.code_note = {
      {"This sheet is printed for the exam", {kNoteCentre, 258}, kNoteSize, false, Align::kCentre},
      {"with this code: its bubbles are filled.",
       {kNoteCentre, 266},
       kNoteSize,
       false,
       Align::kCentre},
      {"Use it only with that exam.", {kNoteCentre, 274}, kNoteSize, false, Align::kCentre},
  };
  // Occupies the same area as code_text and code_note, so a sheet can carry only one of the two
  // sets.
  s.blank_note = {
      {"Copy the five-digit exam code printed", {kNoteLeft, 232}, kNoteSize, false, Align::kLeft},
      {"on your exam: write one digit in each", {kNoteLeft, 241}, kNoteSize, false, Align::kLeft},
      {"box and fill the bubble of that digit", {kNoteLeft, 250}, kNoteSize, false, Align::kLeft},
      {"below it. A wrong code grades your", {kNoteLeft, 259}, kNoteSize, false, Align::kLeft},
      {"answers against another exam.", {kNoteLeft, 268}, kNoteSize, false, Align::kLeft},
  };

  constexpr double kSignatureY = 400;
  // Labels hold views of string literals, which live as long as the program. Text built at run
  // time would need an owner elsewhere.
  s.labels = {
      {"Use a dark pencil or a black pen. Fill each bubble completely and erase changes cleanly. "
       "Make no stray marks.",
       {kFrameWidth / 2, 35},
       7,
       false,
       Align::kCentre},
      {"last name first, a box left empty between words",
       {kLeftEdge + 32, kHeadingBaseline},
       kNoteSize,
       false,
       Align::kLeft},
      {"one bubble per question; the options are numbered as on your exam",
       {kLeftEdge + 48, kAnswersHeadingBaseline},
       kNoteSize,
       false,
       Align::kLeft},
      {"HOW TO MARK", {kStudentLeft + 4, 322}, kHeadingSize, true, Align::kLeft},
      {"RIGHT", {kStudentLeft + 4, 342}, kNoteSize, false, Align::kLeft},
      {"WRONG", {kStudentLeft + 70, 342}, kNoteSize, false, Align::kLeft},
      {"Mark one bubble in each column of a field and one answer per question.",
       {kStudentLeft + 4, 362},
       kNoteSize,
       false,
       Align::kLeft},
      {"Leave the columns after the end of your name empty.",
       {kStudentLeft + 4, 371},
       kNoteSize,
       false,
       Align::kLeft},
      {"SIGNATURE", {kStudentLeft + 4, kSignatureY}, kNoteSize, true, Align::kLeft},
      {"Do not fold, staple or tear this sheet.",
       {kFrameWidth / 2, 706},
       kNoteSize,
       false,
       Align::kCentre},
  };

  // The centres lie 2 points above the baseline of RIGHT and WRONG at 342, so that word and bubble
  // line up.
  s.examples.right = {kStudentLeft + 40, 340};
  s.examples.wrong = {Point{kStudentLeft + 106, 340}, Point{kStudentLeft + 122, 340},
                      Point{kStudentLeft + 138, 340}};

  s.lines = {
      {{kLeftEdge + 2, 43}, {kRightEdge - 2, 43}, 0.8},
      {{kStudentLeft + 48, kSignatureY + 1}, {kRightEdge - 4, kSignatureY + 1}, 0.5},
  };
  s.outline_width = 0.6;
  return s;
}

// Numbers with three decimals, independent of the locale.
void AppendNumber(std::string& out, double value) {
  // A page coordinate has at most three digits before the point, far less than this buffer holds.
  // to_chars writes no terminating null, so the length comes from result.ptr.
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
  if (result.ec != std::errc()) return;
  std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
  // A tiny negative value such as -0.0004 rounds to "-0.000"; it is written as plain zero so that
  // equal positions give equal text.
  if (text == "-0.000") text = "0.000";
  out.append(text);
}

void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xf];
      out += kHex[c & 0xf];
      continue;
    }
    out += c;
  }
  out += '"';
}

void AppendPoint(std::string& out, Point p) {
  out += '[';
  AppendNumber(out, p.x);
  out += ", ";
  AppendNumber(out, p.y);
  out += ']';
}

}  // namespace

PaperSize SizeOf(Paper paper) {
  return paper == Paper::kA4 ? PaperSize{595.276, 841.89} : PaperSize{612, 792};
}

// The match is exact and case counts: "A4" or an empty name gives nullopt, and the caller has to
// deal with that.
std::optional<Paper> PaperNamed(std::string_view name) {
  if (name == "letter") return Paper::kLetter;
  if (name == "a4") return Paper::kA4;
  return std::nullopt;
}

std::string_view NameOf(Paper paper) { return paper == Paper::kA4 ? "a4" : "letter"; }

// Half of what the frame leaves free on each axis: (41, 36) on letter and (32.638, 60.945) on A4.
Point PageOffset(Paper paper) {
  PaperSize size = SizeOf(paper);
  return {(size.width - kFrameWidth) / 2, (size.height - kFrameHeight) / 2};
}

Point OnPage(Point frame, Paper paper) { return Add(frame, PageOffset(paper)); }

// `column` is not checked against the field's size. Column 14 of the name would give 15, which
// belongs to the student number, so callers must stay within the field's column count.
int TextColumn(Field field, int column) {
  switch (field) {
    case Field::kName:
      return 1 + column;
    case Field::kStudentNumber:
      return 15 + column;
    case Field::kSectionNumber:
      return 24 + column;
    case Field::kSectionCode:
      return 28 + column;
    case Field::kExamCode:
      return 31 + column;
    case Field::kAnswers:
      break;
  }
  // Runs of answer pairs, each pair two columns, a blank column after each run but the last.
  struct Run {
    int first_pair, pairs, first_column;
  };
  // Each run starts two past the end of the one before, or its blank would be lost: the first
  // fills 36 to 45 and the second begins at 47.
  static constexpr Run kRuns[] = {{0, 5, 36},   {5, 5, 47},  {10, 5, 58},
                                  {15, 10, 69}, {25, 5, 90}, {30, 7, 101}};
  int pair = column / 2;
  // The runs are in ascending order, so testing the end alone finds the right one. Question 74 is
  // column 73, pair 36, in the last run: 101 + 2 * 6 + 1 = 114, the record's last column.
  for (const Run& run : kRuns)
    if (pair < run.first_pair + run.pairs)
      return run.first_column + 2 * (pair - run.first_pair) + column % 2;
  // Reached for pairs past the last run; 0 is no record column, since those count from 1.
  return 0;
}

const SheetLayout& Layout() {
  // Built at the first call and shared by all later ones; the language makes this initialization
  // happen once even when threads call together.
  static const SheetLayout layout = Build();
  return layout;
}

std::string GeometryJson(Paper paper, int answer_rows, const std::vector<std::string>& pages) {
  const SheetLayout& s = Layout();
  PaperSize size = SizeOf(paper);
  std::string out;
  // Room for the 965 bubbles of a full sheet at roughly 44 characters each, plus the page list. It
  // only saves reallocations; the string still grows if more is needed.
  out.reserve(64 * 1024 + 24 * pages.size());
  out += "{\"paper\": {\"width\": ";
  AppendNumber(out, size.width);
  out += ", \"height\": ";
  AppendNumber(out, size.height);
  out += "},\n \"bubble\": {\"rx\": ";
  AppendNumber(out, kBubbleRx);
  out += ", \"ry\": ";
  AppendNumber(out, kBubbleRy);
  out += "},\n \"corners\": [";
  for (std::size_t i = 0; i < kCorners.size(); ++i) {
    if (i) out += ", ";
    AppendPoint(out, OnPage(kCorners[i], paper));
  }
  out += "],\n \"fields\": {";
  for (std::size_t f = 0; f < s.fields.size(); ++f) {
    const FieldLayout& field = s.fields[f];
    out += f ? ",\n  " : "\n  ";
    AppendString(out, field.key);
    out += ": [";
    std::size_t columns = field.columns.size();
    // Only the answers are cut to the printed rows. A negative count must be caught before the
    // cast, which would turn it into a huge number and list all 74 questions; 50 gives 50, and 100
    // gives 74.
    if (field.field == Field::kAnswers)
      columns = answer_rows < 0 ? 0 : std::min(columns, static_cast<std::size_t>(answer_rows));
    for (std::size_t c = 0; c < columns; ++c) {
      out += c ? ",\n   [" : "\n   [";
      const std::vector<Bubble>& bubbles = field.columns[c].bubbles;
      for (std::size_t b = 0; b < bubbles.size(); ++b) {
        if (b) out += ", ";
        // The layout is the same for both papers; the paper enters only here and at the corners,
        // as the page offset.
        Point p = OnPage(bubbles[b].centre, paper);
        out += "{\"value\": ";
        // The value is a single char with no null after it, so the view is given its length
        // explicitly.
        AppendString(out, std::string_view(&bubbles[b].value, 1));
        out += ", \"x\": ";
        AppendNumber(out, p.x);
        out += ", \"y\": ";
        AppendNumber(out, p.y);
        out += '}';
      }
      out += ']';
    }
    out += ']';
  }
  out += "},\n \"pages\": [";
  for (std::size_t i = 0; i < pages.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += "{\"exam_code\": ";
    // null and a quoted string are different JSON values, so the blank sheet's null is written
    // directly, without AppendString's quotes.
    if (pages[i].empty())
      out += "null";
    else
      AppendString(out, pages[i]);
    out += '}';
  }
  out += "]}\n";
  return out;
}

}  // namespace mcexam::sheet_geometry
