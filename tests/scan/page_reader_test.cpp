// Reading whole pages: every field of a filled sheet read back through every kind of damage
// a scan or a photo does, and every kind of mark read as meant or flagged, never as another
// value.
#include "scan/page_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "grading/sheet_records.h"
#include "image_damage.h"
#include "sheet_drawing.h"

namespace mcexam::scan {
namespace {

using namespace testing;
namespace geometry = mcexam::sheet_geometry;

const Filling kFilling{"O'NEIL-SMITH J",
                       "200412337",
                       "1034",
                       "56",
                       "21354",
                       "1234512345 1234512345543215432154321 543215432112345123451234512345"
                       "1234"};

// The sheet as a reader at `dpi` gets it: printed, filled in, the 40 answer rows of a
// 40-question bank printed (the marks after them are on blank paper).
GreyImage Filled(double dpi, geometry::Paper paper = geometry::Paper::kLetter) {
  return DrawnSheet(dpi, kFilling, {geometry::kAnswerRows, ""}, paper);
}

const GreyImage& Sheet200() {
  static const GreyImage sheet = Filled(200);
  return sheet;
}

std::string Expected() {
  return mcexam::testing::TextSheetRecord(kFilling.name, kFilling.student_number,
                                          kFilling.section_number, kFilling.section_code,
                                          kFilling.exam_code, kFilling.answers);
}

TEST(PageReader, ReadsEveryFieldThroughTheDamageOfScansAndPhotos) {
  const GreyImage& sheet = Sheet200();
  const int w = sheet.width, h = sheet.height;
  PointPair photo[4] = {{{0, 0}, {160, 120}},
                        {{double(w), 0}, {w + 20.0, 70}},
                        {{double(w), double(h)}, {w + 90.0, h + 170.0}},
                        {{0, double(h)}, {50, h + 100.0}}};
  const double quarter[9] = {0, -1, double(h), 1, 0, 0, 0, 0, 1};
  struct Case {
    const char* damage;
    std::function<GreyImage()> page;
  } cases[] = {
      {"none", [&] { return sheet; }},
      {"turned 3.5 degrees and shifted", [&] { return Turn(sheet, 3.5, 1, -20, 15); }},
      {"upside down", [&] { return UpsideDown(sheet); }},
      {"upside down and turned", [&] { return Turn(sheet, 178, 1, 0, 0, 0); }},
      {"a quarter turn", [&] { return Warp(sheet, Homography(quarter), h, w); }},
      {"at 150 dpi", [&] { return Rescale(sheet, 0.75); }},
      {"at 600 dpi", [&] { return Rescale(sheet, 3); }},
      {"on A4, at 150 dpi", [&] { return Filled(150, geometry::Paper::kA4); }},
      {"photographed at an angle in uneven light",
       [&] { return Shade(Warp(sheet, *Homography::Fit(photo), w + 260, h + 300, 90), 0.6, 1); }},
      {"speckled", [&] { return Speckle(sheet, 0.01, 5); }},
      {"grainy", [&] { return Grain(sheet, 40, 6); }},
      {"blurred", [&] { return Blur(sheet, 2); }},
      {"JPEG at quality 10", [&] { return Jpeg(sheet, 10); }},
      {"turned, blurred, grainy and compressed",
       [&] { return Jpeg(Grain(Blur(Turn(sheet, -2, 0.9), 1), 20, 7), 25); }},
  };
  for (const Case& c : cases) {
    SheetReading s = ReadSheet(c.page());
    ASSERT_TRUE(s.found()) << c.damage << ": " << s.registration.problem;
    EXPECT_EQ(s.record, Expected()) << c.damage;
    EXPECT_TRUE(s.notes.empty()) << c.damage << ": " << s.notes.front().where << ": "
                                 << s.notes.front().what;
  }
}

// Each kind of mark, made on a question of its own, its neighbours empty, on a clean scan
// and on damaged ones: what it must read as. A mark may be flagged ("?") where a person
// must judge it, but is never read as another answer.
TEST(PageReader, EachKindOfMarkReadsAsMeantOrIsFlagged) {
  struct Case {
    const char* mark;
    std::function<void(GreyImage&, const Homography&, int question)> make;
    std::string allowed;  // the characters it may be read as
  } cases[] = {
      {"full",
       [](GreyImage& p, const Homography& m, int q) {
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '3'), Mark::kFull);
       },
       "3"},
      {"light pencil",
       [](GreyImage& p, const Homography& m, int q) {
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '2'), Mark::kPencil, q);
       },
       "2"},
      {"two thirds filled",
       [](GreyImage& p, const Homography& m, int q) {
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '5'), Mark::kTwoThirds);
       },
       "5"},
      {"an X",
       [](GreyImage& p, const Homography& m, int q) {
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '1'), Mark::kCross);
       },
       "1?"},
      {"a tick",
       [](GreyImage& p, const Homography& m, int q) {
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '4'), Mark::kTick);
       },
       "4?"},
      {"erased and another marked",
       [](GreyImage& p, const Homography& m, int q) {
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '1'), Mark::kErased);
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '4'), Mark::kFull);
       },
       "4"},
      {"erased and nothing else",
       [](GreyImage& p, const Homography& m, int q) {
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '2'), Mark::kErased);
       },
       " ?"},
      {"two marks",
       [](GreyImage& p, const Homography& m, int q) {
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '2'), Mark::kFull);
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '5'), Mark::kPencil, q);
       },
       "?"},
      {"a faint smudge",
       [](GreyImage& p, const Homography& m, int q) {
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '3'), Mark::kSmudge);
       },
       " "},
      {"a smudge beside a mark",
       [](GreyImage& p, const Homography& m, int q) {
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '3'), Mark::kSmudge);
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '1'), Mark::kFull);
       },
       "1"},
      {"a dot",
       [](GreyImage& p, const Homography& m, int q) {
         PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, q, '5'), Mark::kDot);
       },
       "?"},
  };
  const double dpi = 200;
  GreyImage sheet = BlankPage(dpi);
  Homography m = PagePlacement(dpi);
  PaintSheet(sheet, m, {geometry::kAnswerRows, "12345"});
  const int copies = 3;  // each mark on three questions
  for (std::size_t k = 0; k < std::size(cases); ++k)
    for (int i = 0; i < copies; ++i) cases[k].make(sheet, m, static_cast<int>(k) * copies + i);
  struct Damage {
    const char* damage;
    GreyImage page;
  } damages[] = {{"none", sheet},
                 {"blurred and compressed", Jpeg(Blur(sheet, 1), 20)},
                 {"at 150 dpi, grainy", Grain(Rescale(sheet, 0.75), 25, 9)}};
  for (const Damage& d : damages) {
    SheetReading s = ReadSheet(d.page);
    ASSERT_TRUE(s.found()) << d.damage;
    const auto& answers = s.decisions[static_cast<std::size_t>(geometry::Field::kAnswers)];
    for (std::size_t k = 0; k < std::size(cases); ++k)
      for (int i = 0; i < copies; ++i) {
        char read = answers[k * copies + static_cast<std::size_t>(i)].value;
        EXPECT_NE(cases[k].allowed.find(read), std::string::npos)
            << cases[k].mark << " (" << d.damage << ") read as '" << read << "'";
      }
    // The questions after them, and every other field but the exam code, are empty.
    for (std::size_t q = std::size(cases) * copies; q < answers.size(); ++q)
      EXPECT_EQ(answers[q].value, ' ') << "question " << q + 1 << " (" << d.damage << ")";
    EXPECT_EQ(s.record.substr(0, 29), std::string(29, ' ')) << d.damage;
    EXPECT_EQ(s.record.substr(30, 5), "12345") << d.damage;
  }
}

}  // namespace
}  // namespace mcexam::scan
