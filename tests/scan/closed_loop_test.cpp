// The whole way on paper, closed: an exam run, its answer sheets printed by mcexam-sheets,
// the pages rendered as a printer would put them on paper, filled in by the test at the
// places the geometry file gives (several kinds of marks, each sheet with a known set of
// answers), damaged as scanners and phones damage pages, read by mcexam-scan, and graded by
// mcexam. Every mark is read as made or flagged, never as another answer, and the grades are
// those of the same answers typed into a text sheet file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_support.h"
#include "grading/sheet_records.h"
#include "pdf/pdf_reading.h"
#include "scan/pdf_file.h"
#include "scan_pdf.h"
#include "scratch_dir.h"
#include "sheet_drawing.h"
#include "sheet_geometry/json_reading.h"

namespace mcexam::scan {
namespace {

using namespace testing;
using mcexam::pdf::testing::CommandResult;
using mcexam::pdf::testing::RunCommand;
using mcexam::testing::Json;
using mcexam::testing::ReadFile;
using mcexam::testing::ScratchDir;
using mcexam::testing::WriteFile;
namespace fs = std::filesystem;

#ifdef MCEXAM_SHEETS_BINARY

constexpr double kDpi = 200;
constexpr int kVersions = 6;

CommandResult RunIn(const fs::path& dir, const std::vector<std::string>& argv,
                    const std::string& keyboard = "") {
  WriteFile(dir / ".keys", keyboard);
  CommandResult r = RunCommand(argv, dir, dir / ".keys");
  fs::remove(dir / ".keys");
  return r;
}

// A student's sheet: what is marked, and how each answer is marked.
struct Student {
  std::string name, number, section, code;  // code: marked by hand on a blank sheet only
  std::string answers;                      // '1'..'5', ' ' none, 'D' two marks (2 and 4)
};

// How the answer to question q is marked: the kinds that must be read as made, in turn.
Mark KindFor(int q, int sheet) {
  static const Mark kinds[] = {Mark::kFull,  Mark::kPencil, Mark::kTwoThirds,
                               Mark::kCross, Mark::kFull,   Mark::kFull};
  return kinds[static_cast<std::size_t>(q + sheet) % std::size(kinds)];
}

// The bubble of `value` in column `column` of the geometry file's field `key`, in points.
Point JsonBubble(const Json& geometry, const std::string& key, std::size_t column, char value) {
  const Json& bubbles = geometry["fields"][key][column];
  for (const Json& b : bubbles.items)
    if (b["value"].text == std::string(1, value)) return {b["x"].number, b["y"].number};
  ADD_FAILURE() << key << " " << column << " has no bubble " << value;
  return {0, 0};
}

void Fill(GreyImage& page, const Json& geometry, const Student& s, int sheet) {
  const double scale = kDpi / 72;
  const double m[9] = {scale, 0, 0, 0, scale, 0, 0, 0, 1};
  const Homography points_to_pixels(m);
  auto mark = [&](const std::string& key, std::size_t column, char value, Mark kind) {
    PaintMark(page, points_to_pixels, JsonBubble(geometry, key, column, value), kind,
              static_cast<std::uint64_t>(sheet * 100 + column));
  };
  auto field = [&](const std::string& key, const std::string& text) {
    for (std::size_t c = 0; c < text.size(); ++c)
      if (text[c] != ' ') mark(key, c, text[c], Mark::kFull);
  };
  field("name", s.name);
  field("student_number", s.number);
  field("section_number", s.section);
  field("exam_code", s.code);
  for (std::size_t q = 0; q < s.answers.size(); ++q) {
    char a = s.answers[q];
    if (a == ' ') continue;
    if (a == 'D') {
      mark("answers", q, '2', Mark::kFull);
      mark("answers", q, '4', Mark::kPencil);
      continue;
    }
    if (q % 7 == 3) {  // a mind changed: rubbed out, and the new answer marked firmly
      mark("answers", q, a == '1' ? '5' : '1', Mark::kErased);
      mark("answers", q, a, Mark::kFull);
      continue;
    }
    mark("answers", q, a, KindFor(static_cast<int>(q), sheet));
  }
}

// The record the student's marks stand for, as a person would type it.
std::string Typed(const Student& s, const std::string& code) {
  std::string answers = s.answers;
  for (char& a : answers)
    if (a == 'D') a = '?';
  return mcexam::testing::TextSheetRecord(s.name, s.number, s.section, "", code, answers);
}

TEST(ClosedLoop, PrintedSheetsFilledDamagedScannedAndGraded) {
  ScratchDir dir;
  WriteFile(dir / "PHYS1.QUE", ReadFile(fs::path(MCEXAM_SOURCE_DIR) / "examples/PHYS1.QUE"));
  ASSERT_EQ(RunIn(dir.path(), {MCEXAM_BINARY, "PHYS1.QUE"}, "\n").status, 0);
  ASSERT_EQ(RunIn(dir.path(), {MCEXAM_BINARY, "PHYS1.QUE"},
                  "6,EXAM\n10," + std::to_string(kVersions + 1) + "\n\n")
                .status,
            0);
  // Sheets for the first six versions, and a blank one on which the seventh's code is
  // marked by hand.
  CommandResult sheets = RunIn(dir.path(), {MCEXAM_SHEETS_BINARY, "PHYS1.QUE", "--versions",
                                            "--blank", "1", "-o", "SHEETS.pdf"});
  ASSERT_EQ(sheets.status, 0) << sheets.err;
  const Json geometry = mcexam::testing::ParseJson(ReadFile(dir / "SHEETS.json"));
  const std::size_t rows = geometry["fields"]["answers"].size();
  ASSERT_EQ(geometry["pages"].size(), static_cast<std::size_t>(kVersions + 2));
  std::vector<std::string> codes;
  for (std::size_t p = 0; p + 1 < geometry["pages"].size(); ++p)
    codes.push_back(geometry["pages"][p]["exam_code"].text);
  std::string error;
  std::unique_ptr<PdfFile> pdf = PdfFile::Open((dir / "SHEETS.pdf").string(), error);
  ASSERT_TRUE(pdf) << error;

  const char* names[] = {"GARCIA MARIA", "NGUYEN TUAN", "O'NEIL-SMITH", "MULLER ANNA",
                         "CHEN WEI",     "ADAMS JOHN",  "OKAFOR CHIDI"};
  std::vector<Student> students;
  std::vector<std::string> typed;
  std::vector<GreyImage> pages;
  for (int i = 0; i <= kVersions; ++i) {
    Student s;
    s.name = names[i];
    s.number = "2004123" + std::to_string(10 + 7 * i);
    s.section = std::to_string(1 + i % 3);
    for (std::size_t q = 0; q < rows; ++q) s.answers += "12345"[(q * (i + 2) + i) % 5];
    s.answers[static_cast<std::size_t>(i + 1)] = ' ';         // one left out
    s.answers[static_cast<std::size_t>(rows - 1 - i)] = 'D';  // one marked twice
    // Version i + 1: printed on page i, but the seventh's on the blank last page by hand.
    const int page = i < kVersions ? i : kVersions + 1;
    if (i == kVersions) s.code = codes[static_cast<std::size_t>(kVersions)];
    PageImage rendered = pdf->Render(page, kDpi, {});
    ASSERT_TRUE(rendered.ok()) << rendered.error;
    Fill(rendered.image, geometry, s, i);
    students.push_back(s);
    typed.push_back(Typed(s, codes[static_cast<std::size_t>(i)]));
    pages.push_back(std::move(rendered.image));
  }

  // What the scanners and phones do to them.
  const GreyImage& p3 = pages[3];
  PointPair photo[4] = {
      {{0, 0}, {180, 140}},
      {{double(p3.width), 0}, {p3.width + 10.0, 60}},
      {{double(p3.width), double(p3.height)}, {p3.width + 80.0, p3.height + 190.0}},
      {{0, double(p3.height)}, {40, p3.height + 110.0}}};
  std::vector<GreyImage> scanned = {
      Jpeg(Turn(pages[0], 3), 40),             // fed askew
      Grain(Rescale(pages[1], 0.75), 30, 11),  // a 150 dpi scan, grainy
      Blur(Speckle(pages[2], 0.004, 12), 1),   // dust and a soft focus
      Shade(Warp(p3, *Homography::Fit(photo), p3.width + 250, p3.height + 330, 70), 0.65, 1),
      Jpeg(pages[4], 12),                              // compressed hard
      Turn(UpsideDown(pages[5]), 1.5),                 // fed upside down
      Turn(Rescale(pages[6], 1.5), -2, 1, 0, 0, 235),  // a 300 dpi scan, askew
  };
  // The stack as a scanner's PDF, a phone's photo in colour, and images of the rest.
  WriteFile(dir / "stack.pdf", ScannerPdf({scanned[0], scanned[1], scanned[2]}, kDpi, -1, 60));
  WriteFile(dir / "photo.jpg", Encode(ToColourPix(scanned[3], 1.0, 0.95, 0.8), IFF_JFIF_JPEG, 70));
  WriteFile(dir / "late.tif", MultipageTiff({scanned[4], scanned[5]}));
  WriteFile(dir / "blank.png", Encode(ToPix(scanned[6]), IFF_PNG));

  CommandResult scan =
      RunIn(dir.path(), {MCEXAM_SCAN_BINARY, "-o", "PHYS1.TXT", "--review", "REVIEW.pdf",
                         "stack.pdf", "photo.jpg", "late.tif", "blank.png"});
  EXPECT_EQ(scan.status, 1) << scan.err;  // the double marks are listed
  std::vector<std::string> lines;
  {
    std::string text = ReadFile(dir / "PHYS1.TXT");
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), students.size()) << scan.err;
  int flagged = 0;
  for (std::size_t i = 0; i < students.size(); ++i) {
    ASSERT_EQ(lines[i].size(), typed[i].size());
    for (std::size_t c = 0; c < typed[i].size(); ++c) {
      // Read as made, or at most flagged: never another value.
      EXPECT_TRUE(lines[i][c] == typed[i][c] || lines[i][c] == '?')
          << "sheet " << i + 1 << " column " << c + 1 << ": '" << lines[i][c] << "' for '"
          << typed[i][c] << "'";
      flagged += lines[i][c] == '?';
    }
    EXPECT_EQ(lines[i], typed[i]) << "sheet " << i + 1 << "\n" << scan.err;
  }
  EXPECT_EQ(flagged, static_cast<int>(students.size()));  // the double marks, and nothing else
  EXPECT_NE(scan.err.find("7 SHEETS READ, 7 WITH FLAGS, 0 PAGES WITH NO SHEET"), std::string::npos)
      << scan.err;

  // Grading the scanned sheets, and in another directory the same answers typed in.
  ScratchDir typed_dir;
  for (const char* f : {"PHYS1.QUE", "PHYS1.ANS", "PHYS1.MNU"})
    fs::copy_file(dir / f, typed_dir / f);
  std::string typed_file;
  for (const std::string& t : typed) typed_file += t + "\r\n";
  WriteFile(typed_dir / "PHYS1.TXT", typed_file);
  for (const fs::path& d : {dir.path(), typed_dir.path()}) {
    CommandResult grade = RunIn(d, {MCEXAM_BINARY, "PHYS1.QUE"}, "\n");
    ASSERT_EQ(grade.status, 0) << grade.out << grade.err;
  }
  const std::string grades = ReadFile(dir / "PHYS1.CSV");
  EXPECT_EQ(grades, ReadFile(typed_dir / "PHYS1.CSV"));
  EXPECT_EQ(ReadFile(dir / "PHYS1.GRA"), ReadFile(typed_dir / "PHYS1.GRA"));
  std::size_t graded = 0;
  for (std::size_t at = 0; (at = grades.find(",graded", at)) != std::string::npos; ++at) ++graded;
  EXPECT_EQ(graded, students.size()) << grades;
}

#else
TEST(ClosedLoop, NeedsTheSheetPrinter) { GTEST_SKIP() << "mcexam-sheets is not built"; }
#endif

}  // namespace
}  // namespace mcexam::scan
