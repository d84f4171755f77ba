// The sheet's geometry: the fields and their record columns, bubbles that keep apart, a form
// that stays inside its frame and on both papers, and the geometry file read back.
#include "sheet_geometry/sheet_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "sheet_geometry/json_reading.h"

namespace mcexam::sheet_geometry {
namespace {

using testing::Json;
using testing::ParseJson;

// Checks the sheet's layout against fixed tables and geometric rules, then checks that the
// geometry file says the same. Small helpers reduce bubbles and marks to rectangles, and Apart and
// Inside compare these. Layout() gives positions in frame coordinates, with y growing downwards;
// OnPage moves them onto a given paper. The JSON tests parse the output of GeometryJson and
// compare it with the layout moved in this way, or compare the files of the two papers with each
// other.
const char* FieldName(Field f) { return Layout().field(f).key.data(); }

// The radii are half-widths, so the box is twice as large each way and centred on the bubble.
Rect BubbleBox(const Bubble& b) {
  return {b.centre.x - kBubbleRx, b.centre.y - kBubbleRy, 2 * kBubbleRx, 2 * kBubbleRy};
}

// True when the rectangles keep at least `gap` apart in x or in y.
bool Apart(const Rect& a, const Rect& b, double gap) {
  // Separation along one axis is enough, and a gap of exactly the wanted size passes: with gap 3,
  // a right edge at 10 and a left edge at 13 are apart, but 12.9 is too near. With gap 0 the edges
  // may touch.
  return a.right() + gap <= b.left || b.right() + gap <= a.left || a.bottom() + gap <= b.top ||
         b.bottom() + gap <= a.top;
}

// The margin applies to all four sides; with margin 0 the inner rectangle may share an edge with
// the outer one.
bool Inside(const Rect& inner, const Rect& outer, double margin) {
  return inner.left >= outer.left + margin && inner.right() <= outer.right() - margin &&
         inner.top >= outer.top + margin && inner.bottom() <= outer.bottom() - margin;
}

// A Rect starts at its left top corner, so half the side is taken off the centre in both
// directions.
Rect Square(Point centre, double side) {
  return {centre.x - side / 2, centre.y - side / 2, side, side};
}

std::vector<Bubble> AllBubbles() {
  std::vector<Bubble> all;
  for (const FieldLayout& f : Layout().fields)
    for (const Column& c : f.columns) all.insert(all.end(), c.bubbles.begin(), c.bubbles.end());
  return all;
}

TEST(SheetFields, ColumnsValuesAndRecordColumns) {
  struct Case {
    Field field;
    const char* key;
    std::size_t columns;
    std::string_view values;
  } cases[] = {
      {Field::kName, "name", 14, "ABCDEFGHIJKLMNOPQRSTUVWXYZ.,'-"},
      {Field::kStudentNumber, "student_number", 9, "0123456789"},
      {Field::kSectionNumber, "section_number", 4, "0123456789"},
      {Field::kSectionCode, "section_code", 2, "0123456789"},
      {Field::kExamCode, "exam_code", 5, "12345"},
      {Field::kAnswers, "answers", 74, "12345"},
  };
  for (const Case& c : cases) {
    const FieldLayout& f = Layout().field(c.field);
    EXPECT_EQ(f.field, c.field) << c.key;
    EXPECT_EQ(f.key, c.key);
    EXPECT_EQ(f.values, c.values) << c.key;
    ASSERT_EQ(f.columns.size(), c.columns) << c.key;
    for (std::size_t i = 0; i < f.columns.size(); ++i) {
      const Column& col = f.columns[i];
      // Joining the values in order catches a missing, repeated or misplaced bubble with one
      // comparison.
      std::string values;
      for (const Bubble& b : col.bubbles) values += b.value;
      EXPECT_EQ(values, c.values) << c.key << " column " << i;
      EXPECT_EQ(col.text_column, TextColumn(c.field, static_cast<int>(i))) << c.key << " " << i;
    }
  }
}

// Field columns count from 0 and record columns from 1. The answers are broken by blank columns:
// answer 9 is in column 45 and answer 10 in 47, which leaves 46 empty. The pairs on either side of
// each break pin where it falls.
TEST(SheetFields, TextRecordColumns) {
  struct Case {
    Field field;
    int column;
    int record_column;
  } cases[] = {
      {Field::kName, 0, 1},           {Field::kName, 13, 14},
      {Field::kStudentNumber, 0, 15}, {Field::kStudentNumber, 8, 23},
      {Field::kSectionNumber, 0, 24}, {Field::kSectionNumber, 3, 27},
      {Field::kSectionCode, 0, 28},   {Field::kSectionCode, 1, 29},
      {Field::kExamCode, 0, 31},      {Field::kExamCode, 4, 35},
      {Field::kAnswers, 0, 36},       {Field::kAnswers, 1, 37},
      {Field::kAnswers, 9, 45},       {Field::kAnswers, 10, 47},
      {Field::kAnswers, 19, 56},      {Field::kAnswers, 20, 58},
      {Field::kAnswers, 29, 67},      {Field::kAnswers, 30, 69},
      {Field::kAnswers, 49, 88},      {Field::kAnswers, 50, 90},
      {Field::kAnswers, 59, 99},      {Field::kAnswers, 60, 101},
      {Field::kAnswers, 72, 113},     {Field::kAnswers, 73, 114},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextColumn(c.field, c.column), c.record_column)
        << FieldName(c.field) << " column " << c.column;

  // Every column of the record but the blank ones belongs to exactly one character.
  std::set<int> used;
  for (const FieldLayout& f : Layout().fields)
    for (const Column& col : f.columns) {
      // insert() reports false in second when the column was already taken by another character.
      EXPECT_TRUE(used.insert(col.text_column).second) << "column " << col.text_column << " twice";
      EXPECT_GE(col.text_column, 1);
      EXPECT_LE(col.text_column, kTextRecordLength);
    }
  for (int blank : {30, 46, 57, 68, 89, 100}) EXPECT_EQ(used.count(blank), 0u) << blank;
  // With no repeats, the range check and the six blanks unused, this count proves that every other
  // column is taken: 14 + 9 + 4 + 2 + 5 + 74 = 108 characters, and 108 + 6 = 114, the column of
  // the last answer.
  EXPECT_EQ(used.size(), static_cast<std::size_t>(kTextRecordLength - 6));
}

TEST(SheetLayoutTest, BubblesKeepApart) {
  // A reader at 150 dots an inch must see a clear gap around every bubble: 3 points is
  // six pixels.
  std::vector<Bubble> all = AllBubbles();
  // Starting j after i takes each pair once. The 965 bubbles make about 465,000 pairs, so ASSERT
  // ends the test at the first collision instead of reporting a flood of them.
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j)
      ASSERT_TRUE(Apart(BubbleBox(all[i]), BubbleBox(all[j]), 3))
          << all[i].value << "@" << all[i].centre.x << "," << all[i].centre.y << " and "
          << all[j].value << "@" << all[j].centre.x << "," << all[j].centre.y;

  // Nor does a bubble touch a write-in box, and each field's bubbles and boxes lie inside its
  // outline; the outlines themselves do not overlap.
  const SheetLayout& s = Layout();
  for (const FieldLayout& f : s.fields) {
    for (const Column& col : f.columns) {
      for (const Bubble& b : col.bubbles) {
        EXPECT_TRUE(Inside(BubbleBox(b), f.outline, 2)) << f.key << " " << b.value;
        for (const FieldLayout& g : s.fields)
          for (const Column& other : g.columns)
            if (other.box.width > 0) {
              // A column without a write-in box has a box of zero width, which would otherwise be
              // tested as if it were printed.
              EXPECT_TRUE(Apart(BubbleBox(b), other.box, 3)) << f.key << " " << b.value;
            }
      }
      // Answer columns need no write-in box; in the other fields each column must have one wider
      // than a bubble.
      if (f.field != Field::kAnswers) {
        EXPECT_GT(col.box.width, 2 * kBubbleRx);
        EXPECT_TRUE(Inside(col.box, f.outline, 2)) << f.key;
      }
    }
    // Fields are told apart by address, which works because both loops walk the same container by
    // reference.
    for (const FieldLayout& g : s.fields)
      if (&g != &f) {
        EXPECT_TRUE(Apart(f.outline, g.outline, 4)) << f.key << " and " << g.key;
      }
  }
  // Neighbouring write-in boxes of a field are separate.
  for (const FieldLayout& f : s.fields)
    for (std::size_t i = 1; i < f.columns.size(); ++i)
      if (f.field != Field::kAnswers) {
        EXPECT_TRUE(Apart(f.columns[i - 1].box, f.columns[i].box, 1)) << f.key;
      }
}

TEST(SheetLayoutTest, EverythingInsideTheFrameAndClearOfTheMarks) {
  const SheetLayout& s = Layout();
  const Rect frame{0, 0, kFrameWidth, kFrameHeight};
  std::vector<Rect> quiet;
  // The side grows by twice the quiet zone, one for each side of the mark, so a gap of 0 to these
  // squares is enough in the checks below.
  for (Point c : kCorners) quiet.push_back(Square(c, kCornerMarkSize + 2 * kQuietZone));

  std::vector<std::pair<std::string, Rect>> items;  // what is printed, as rectangles
  for (const FieldLayout& f : s.fields) {
    items.push_back({std::string(f.key) + " outline", f.outline});
    for (const Column& col : f.columns) {
      for (const Bubble& b : col.bubbles) items.push_back({std::string(f.key), BubbleBox(b)});
      if (col.box.width > 0) items.push_back({std::string(f.key) + " box", col.box});
    }
  }
  // A line may run in either direction, so the smaller coordinates give the left top corner and
  // the absolute differences the size. A horizontal or vertical line becomes a rectangle of zero
  // height or width, which Apart and Inside still handle.
  for (const Line& l : s.lines)
    items.push_back({"line",
                     {std::min(l.from.x, l.to.x), std::min(l.from.y, l.to.y),
                      std::abs(l.to.x - l.from.x), std::abs(l.to.y - l.from.y)}});
  // A label as the box from its baseline up one size: its width is the printer's to fit, the
  // anchor must lie well inside.
  std::vector<Label> labels = s.labels;
  labels.insert(labels.end(), s.code_note.begin(), s.code_note.end());
  labels.insert(labels.end(), s.blank_note.begin(), s.blank_note.end());
  for (const FieldLayout& f : s.fields) labels.push_back(f.heading);
  for (const Label& l : labels) {
    EXPECT_GT(l.size, 0) << l.text;
    items.push_back({std::string(l.text), {l.at.x, l.at.y - l.size, 0, l.size}});
  }
  // The title's point is the middle of its baseline: half the width is taken off x, and one size
  // off y to reach the top.
  items.push_back(
      {"title",
       {s.title.x - s.title_width / 2, s.title.y - s.title_size, s.title_width, s.title_size}});
  items.push_back({"code", {s.code_text.x, s.code_text.y - s.code_size, 0, s.code_size}});
  // The 'x' only fills the value; BubbleBox reads nothing but the centre.
  for (Point p : s.examples.wrong) items.push_back({"example", BubbleBox({'x', p})});
  items.push_back({"example", BubbleBox({'x', s.examples.right})});

  const Rect orientation = Square(kOrientationMark, kOrientationMarkSize);
  for (const auto& [what, r] : items) {
    EXPECT_TRUE(Inside(r, frame, 0)) << what << " at " << r.left << "," << r.top;
    for (const Rect& q : quiet) EXPECT_TRUE(Apart(r, q, 0)) << what << " near a corner mark";
    // The orientation mark asks for half the clearance that the corner marks get.
    EXPECT_TRUE(Apart(r, orientation, kQuietZone / 2)) << what << " near the orientation mark";
  }
  // The orientation mark sits on the top edge beside the top-left mark, clear of it.
  EXPECT_EQ(kOrientationMark.y, 0);
  EXPECT_TRUE(Apart(orientation, Square(kCorners[0], kCornerMarkSize), 8));
  // An upper bound on x, which keeps the mark close to the left end of the top edge.
  EXPECT_LT(kOrientationMark.x, kQuietZone + kCornerMarkSize);
  EXPECT_LT(kOrientationMarkSize, kCornerMarkSize);
  // Starts at 1 because corner 0 is the mark's neighbour: there the bare mark was checked with a
  // gap of 8, not the square with its quiet zone.
  for (std::size_t i = 1; i < kCorners.size(); ++i) EXPECT_TRUE(Apart(orientation, quiet[i], 0));
  // The frame's shape tells a quarter turn.
  EXPECT_GT(kFrameHeight / kFrameWidth, 1.2);
}

TEST(SheetPapers, FrameCentredAndMarksClearOfThePageEdges) {
  for (Paper paper : {Paper::kLetter, Paper::kA4}) {
    PaperSize size = SizeOf(paper);
    Point offset = PageOffset(paper);
    // Twice the offset plus the frame gives the page exactly when the margins on both sides are
    // equal.
    EXPECT_DOUBLE_EQ(offset.x * 2 + kFrameWidth, size.width);
    EXPECT_DOUBLE_EQ(offset.y * 2 + kFrameHeight, size.height);
    std::vector<Rect> marks;
    for (Point c : kCorners) marks.push_back(Square(OnPage(c, paper), kCornerMarkSize));
    marks.push_back(Square(OnPage(kOrientationMark, paper), kOrientationMarkSize));
    // Leaves 20 points free on each side, hence 40 off each dimension: on letter paper it runs
    // from 20 to 592 across and from 20 to 772 down.
    const Rect printable{20, 20, size.width - 40, size.height - 40};
    for (const Rect& m : marks) EXPECT_TRUE(Inside(m, printable, 0)) << NameOf(paper);
    for (const Bubble& b : AllBubbles()) {
      Point p = OnPage(b.centre, paper);
      EXPECT_TRUE(Inside(BubbleBox({b.value, p}), printable, 0)) << NameOf(paper);
    }
    // The name must lead back to the same paper, so NameOf and PaperNamed have to change together.
    EXPECT_EQ(PaperNamed(NameOf(paper)), paper);
  }
  // Sizes are in points, 72 to the inch: 8.5 inches are 612, and the 210 mm of A4 are 595.276.
  EXPECT_DOUBLE_EQ(SizeOf(Paper::kLetter).width, 612);
  EXPECT_DOUBLE_EQ(SizeOf(Paper::kLetter).height, 792);
  EXPECT_DOUBLE_EQ(SizeOf(Paper::kA4).width, 595.276);
  EXPECT_DOUBLE_EQ(SizeOf(Paper::kA4).height, 841.89);
  // Names must match exactly: neither capitals nor a trailing space are forgiven.
  for (const char* bad : {"", "A4", "Letter", "legal", "a4 "}) EXPECT_FALSE(PaperNamed(bad)) << bad;
}

// Every number of the file, to check that each is written with three decimals.
void CollectNumbers(const Json& v, std::vector<std::string>& out) {
  // Takes the text as written, since the parsed double no longer shows trailing zeros. Scalars
  // have no items or members, which ends the recursion.
  if (v.kind == Json::kNumber) out.push_back(v.text);
  for (const Json& item : v.items) CollectNumbers(item, out);
  for (const auto& [key, member] : v.members) CollectNumbers(member, out);
}

// The cases vary the number of answer rows (all, one, half) and the pages: with a code, without
// one, and no pages at all.
TEST(SheetJson, SchemaReadBack) {
  struct Case {
    Paper paper;
    int answer_rows;
    std::vector<std::string> pages;
  } cases[] = {
      {Paper::kLetter, 74, {"11111", "", "54321"}},
      {Paper::kA4, 1, {""}},
      {Paper::kLetter, 37, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.paper)) + " " + std::to_string(c.answer_rows));
    std::string text = GeometryJson(c.paper, c.answer_rows, c.pages);
    // A second call with the same arguments must give the same text, byte for byte.
    EXPECT_EQ(text, GeometryJson(c.paper, c.answer_rows, c.pages));
    Json doc = ParseJson(text);
    EXPECT_EQ(doc.order,
              (std::vector<std::string>{"paper", "bubble", "corners", "fields", "pages"}));
    EXPECT_DOUBLE_EQ(doc["paper"]["width"].number, SizeOf(c.paper).width);
    EXPECT_DOUBLE_EQ(doc["paper"]["height"].number, SizeOf(c.paper).height);
    EXPECT_DOUBLE_EQ(doc["bubble"]["rx"].number, kBubbleRx);
    EXPECT_DOUBLE_EQ(doc["bubble"]["ry"].number, kBubbleRy);
    ASSERT_EQ(doc["corners"].size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      Point want = OnPage(kCorners[i], c.paper);
      // Three decimals round a coordinate by at most half of the last place, 0.0005.
      EXPECT_NEAR(doc["corners"][i][0].number, want.x, 0.0005);
      EXPECT_NEAR(doc["corners"][i][1].number, want.y, 0.0005);
    }
    const Json& fields = doc["fields"];
    EXPECT_EQ(fields.order, (std::vector<std::string>{"name", "student_number", "section_number",
                                                      "section_code", "exam_code", "answers"}));
    for (const FieldLayout& f : Layout().fields) {
      const Json& columns = fields[std::string(f.key)];
      // Only the answers are cut to the requested rows; the other fields are written whole. The
      // file's row i is compared with layout column i, so the rows kept must be the first ones.
      std::size_t want =
          f.field == Field::kAnswers ? static_cast<std::size_t>(c.answer_rows) : f.columns.size();
      // ASSERT, because the loop below uses the same index on the file and the layout and must not
      // run past either.
      ASSERT_EQ(columns.size(), want) << f.key;
      for (std::size_t i = 0; i < want; ++i) {
        ASSERT_EQ(columns[i].size(), f.columns[i].bubbles.size());
        for (std::size_t k = 0; k < columns[i].size(); ++k) {
          const Json& b = columns[i][k];
          const Bubble& g = f.columns[i].bubbles[k];
          EXPECT_EQ(b.order, (std::vector<std::string>{"value", "x", "y"}));
          EXPECT_EQ(b["value"].text, std::string(1, g.value));
          Point p = OnPage(g.centre, c.paper);
          EXPECT_NEAR(b["x"].number, p.x, 0.0005);
          EXPECT_NEAR(b["y"].number, p.y, 0.0005);
        }
      }
    }
    ASSERT_EQ(doc["pages"].size(), c.pages.size());
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
      const Json& code = doc["pages"][i]["exam_code"];
      // An empty code must be written as null. The kind is compared here because null and "" both
      // leave text empty.
      if (c.pages[i].empty())
        EXPECT_EQ(code.kind, Json::kNull);
      else
        EXPECT_EQ(code.text, c.pages[i]);
    }
    std::vector<std::string> numbers;
    CollectNumbers(doc, numbers);
    for (const std::string& n : numbers) {
      std::size_t dot = n.find('.');
      ASSERT_NE(dot, std::string::npos) << n;
      // The point and three digits make four characters: in "12.500" the point is at 2 and the
      // length is 6.
      EXPECT_EQ(n.size() - dot, 4u) << n;
    }
  }
}

TEST(SheetJson, SameFrameOnBothPapers) {
  // Each point of the A4 file is the letter file's point moved by one and the same offset.
  Json letter = ParseJson(GeometryJson(Paper::kLetter, 74, {}));
  Json a4 = ParseJson(GeometryJson(Paper::kA4, 74, {}));
  // The frame size cancels out, as each offset is half of page minus frame: the shift is (595.276
  // - 612) / 2 = -8.362 across and (841.89 - 792) / 2 = 24.945 down.
  Point shift{PageOffset(Paper::kA4).x - PageOffset(Paper::kLetter).x,
              PageOffset(Paper::kA4).y - PageOffset(Paper::kLetter).y};
  // Holds addresses inside letter and a4, so both trees must stay alive and unchanged until the
  // last loop.
  std::vector<std::pair<const Json*, const Json*>> points;
  for (std::size_t i = 0; i < 4; ++i) points.push_back({&letter["corners"][i], &a4["corners"][i]});
  int bubbles = 0;
  for (const std::string& key : letter["fields"].order) {
    const Json& l = letter["fields"][key];
    const Json& a = a4["fields"][key];
    ASSERT_EQ(l.size(), a.size());
    for (std::size_t i = 0; i < l.size(); ++i)
      for (std::size_t k = 0; k < l[i].size(); ++k, ++bubbles) {
        // Both numbers are rounded, each by up to 0.0005, so their difference may be off by 0.001;
        // the rest allows for floating-point error.
        EXPECT_NEAR(a[i][k]["x"].number - l[i][k]["x"].number, shift.x, 0.0011);
        EXPECT_NEAR(a[i][k]["y"].number - l[i][k]["y"].number, shift.y, 0.0011);
      }
  }
  for (auto [l, a] : points) {
    // A corner is an array of x and y, unlike a bubble, which is an object with named members, so
    // corners are compared apart from the bubbles.
    EXPECT_NEAR((*a)[0].number - (*l)[0].number, shift.x, 0.0011);
    EXPECT_NEAR((*a)[1].number - (*l)[1].number, shift.y, 0.0011);
  }
  // Proves that the loops really visited every bubble, 420 + 90 + 40 + 20 + 25 + 370 = 965; two
  // files that both lacked some would otherwise agree.
  EXPECT_EQ(bubbles, 14 * 30 + 9 * 10 + 4 * 10 + 2 * 10 + 5 * 5 + 74 * 5);
}

}  // namespace
}  // namespace mcexam::sheet_geometry
