// The command of mcexam-scan: scans of every kind in, the text sheet file out in scan order,
// the review on the screen and in a PDF, the roster, and bad input of every kind refused
// with a message naming file and page, the old output kept.
#include "scan/scan_tool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "file_support.h"
#include "grading/sheet_records.h"
#include "pdf/pdf_reading.h"
#include "scan_pdf.h"
#include "scratch_dir.h"
#include "sheet_drawing.h"

namespace mcexam::scan {
namespace {

using namespace testing;
using mcexam::pdf::testing::FindProgram;
using mcexam::pdf::testing::RunCommand;
using mcexam::testing::ReadFile;
using mcexam::testing::ScratchDir;
using mcexam::testing::TextSheetRecord;
using mcexam::testing::WriteFile;
namespace geometry = mcexam::sheet_geometry;

constexpr double kDpi = 150;

struct Outcome {
  int status;
  std::string out, err;
};

Outcome Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = RunScanTool(args, out, err);
  return {status, out.str(), err.str()};
}

const Filling kLee{"LEE ANN", "200412337", "1", "2", "21345", "1234512345"};
const Filling kChen{"", "200412374", "1", "2", "12345", "5432154321"};

// A sheet filled as `f`, the answers after the tenth empty; `extra` draws more marks.
GreyImage Sheet(const Filling& f,
                const std::function<void(GreyImage&, const Homography&)>& extra = nullptr) {
  GreyImage page = BlankPage(kDpi);
  Homography m = PagePlacement(kDpi);
  PaintSheet(page, m, {20, ""});
  PaintFilling(page, m, f);
  if (extra) extra(page, m);
  return page;
}

std::string Record(const Filling& f) {
  return TextSheetRecord(f.name, f.student_number, f.section_number, f.section_code, f.exam_code,
                         f.answers) +
         "\r\n";
}

// The sheets of the tests, drawn once.
struct Sheets {
  GreyImage lee = Sheet(kLee);
  GreyImage chen = Sheet(kChen);
  // Question 3 marked twice.
  GreyImage doubled = Sheet(kLee, [](GreyImage& p, const Homography& m) {
    PaintMark(p, m, BubbleAt(geometry::Field::kAnswers, 2, '5'), Mark::kFull);
  });
  GreyImage photo = Grain(GreyImage(900, 1200, 170), 60, 3);
};
const Sheets& Drawn() {
  static const Sheets s;
  return s;
}

std::string Png(const GreyImage& g) { return Encode(ToPix(g), IFF_PNG); }

TEST(ScanTool, ReadsEveryKindOfScanInOrder) {
  ScratchDir dir;
  const Sheets& s = Drawn();
  WriteFile(dir / "one.png", Png(s.lee));
  WriteFile(dir / "two.jpg", Encode(ToColourPix(s.chen, 1.0, 0.97, 0.85), IFF_JFIF_JPEG, 70));
  WriteFile(dir / "three.tif", MultipageTiff({s.chen, UpsideDown(s.lee)}));
  WriteFile(dir / "four.pgm", Encode(ToPix(s.lee), IFF_PNM));
  WriteFile(dir / "five.pdf", ScannerPdf({s.lee, s.chen}, kDpi));
  std::vector<std::string> scans;
  for (const char* f : {"one.png", "two.jpg", "three.tif", "four.pgm", "five.pdf"})
    scans.push_back((dir / f).string());
  const std::string expected = Record(kLee) + Record(kChen) + Record(kChen) + Record(kLee) +
                               Record(kLee) + Record(kLee) + Record(kChen);

  // To standard output.
  Outcome o = Tool(scans);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, expected);
  EXPECT_EQ(o.err, "mcexam-scan: 7 SHEETS READ, 0 WITH FLAGS, 0 PAGES WITH NO SHEET\n");

  // Into a file, replacing the old one, with one thread and with several: the same bytes.
  const std::string out = (dir / "CLASS.TXT").string();
  for (const char* threads : {"1", "4"}) {
    WriteFile(out, "old\r\n");
    std::vector<std::string> args = {"-o", out, "--threads", threads};
    args.insert(args.end(), scans.begin(), scans.end());
    o = Tool(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(ReadFile(out), expected) << threads << " threads";
  }
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 6u);  // the scans and CLASS.TXT: no temporary file left
}

TEST(ScanTool, ListsWhatToReviewAndSkipsPagesWithoutASheet) {
  ScratchDir dir;
  const Sheets& s = Drawn();
  WriteFile(dir / "scans.tif", MultipageTiff({s.lee, s.photo, s.doubled}));
  const std::string out = (dir / "CLASS.TXT").string(), review = (dir / "REVIEW.pdf").string();
  Outcome o = Tool({"-o", out, "--review", review, (dir / "scans.tif").string()});
  EXPECT_EQ(o.status, 1);
  const std::string scans = (dir / "scans.tif").string();
  EXPECT_EQ(o.err, "mcexam-scan: " + scans +
                       " PAGE 2: NO SHEET FOUND: THE FOUR CORNER MARKS ARE NOT ON THE PAGE; THE "
                       "PAGE IS SKIPPED\n"
                       "mcexam-scan: " +
                       scans +
                       " PAGE 3: QUESTION 3: TWO OR MORE MARKS (3, 5) READ AS ?\n"
                       "mcexam-scan: 2 SHEETS READ, 1 WITH FLAGS, 1 PAGE WITH NO SHEET\n");
  Filling doubled = kLee;
  doubled.answers[2] = '?';
  EXPECT_EQ(ReadFile(out), Record(kLee) + Record(doubled));

  // The review: a first page, then the flagged sheet and the page without a sheet.
  if (!FindProgram("pdftotext") || !FindProgram("pdfinfo")) GTEST_SKIP() << "poppler-utils";
  EXPECT_EQ(mcexam::pdf::testing::ReadPdfInfo(review).pages, 3);
  std::vector<std::string> pages = mcexam::pdf::testing::LayoutText(review);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_NE(pages[0].find("2 SHEETS READ, 1 WITH FLAGS, 1 PAGE WITH NO SHEET"), std::string::npos);
  EXPECT_NE(pages[1].find("PAGE 2"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("THE FOUR CORNER MARKS ARE NOT ON THE PAGE"), std::string::npos);
  EXPECT_NE(pages[2].find("PAGE 3"), std::string::npos) << pages[2];
  EXPECT_NE(pages[2].find("QUESTION 3: TWO OR MORE MARKS (3, 5) READ AS ?"), std::string::npos);
  EXPECT_NE(pages[2].find("Q3"), std::string::npos);  // the label of the boxed column

  // Without anything to review the review says so.
  WriteFile(dir / "lee.png", Png(s.lee));
  o = Tool({"-o", out, "--review", review, (dir / "lee.png").string()});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(mcexam::pdf::testing::ReadPdfInfo(review).pages, 1);
  EXPECT_NE(mcexam::pdf::testing::LayoutText(review)[0].find("NO SHEET NEEDS REVIEW"),
            std::string::npos);
}

TEST(ScanTool, TheRosterNamesSheetsAndListsStrangers) {
  ScratchDir dir;
  const Sheets& s = Drawn();
  Filling stranger = kLee;
  stranger.student_number = "999";
  WriteFile(dir / "a.png", Png(s.chen));  // no name marked: the roster gives it
  WriteFile(dir / "b.png", Png(s.lee));   // a name marked: kept
  WriteFile(dir / "c.png", Png(Sheet(stranger)));
  WriteFile(dir / "class.csv",
            "student number,name\r\n200412374,\"Chen, Wei\"\r\n200412337,Lee Anna\r\n");
  Outcome o = Tool({"--roster", (dir / "class.csv").string(), (dir / "a.png").string(),
                    (dir / "b.png").string(), (dir / "c.png").string()});
  EXPECT_EQ(o.status, 1);
  Filling chen = kChen;
  chen.name = "CHEN, WEI";
  EXPECT_EQ(o.out, Record(chen) + Record(kLee) + Record(stranger));
  EXPECT_EQ(o.err, "mcexam-scan: " + (dir / "c.png").string() +
                       " PAGE 1: STUDENT NUMBER 999: NOT ON THE ROSTER class.csv\n"
                       "mcexam-scan: 3 SHEETS READ, 1 WITH FLAGS, 0 PAGES WITH NO SHEET\n");

  WriteFile(dir / "bad.csv", "number,name\n12x,Lee\n");
  o = Tool({"--roster", (dir / "bad.csv").string(), (dir / "a.png").string()});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "mcexam-scan: " + (dir / "bad.csv").string() +
                       " LINE 2: \"12x\" IS NOT A STUDENT NUMBER OF AT MOST 9 DIGITS\n");
}

// Files that cannot be read as scans: the run stops before any page is read, says which
// file and why, and leaves the old output as it was.
TEST(ScanTool, InputsThatCannotBeRead) {
  ScratchDir dir;
  WriteFile(dir / "good.png", Png(Drawn().lee));
  WriteFile(dir / "empty.png", "");
  WriteFile(dir / "text.png", "this is a text file, not an image\n");
  WriteFile(dir / "note.txt", "GARCIA MARIA  200412337\n");
  std::string pdf = ScannerPdf({Drawn().lee}, kDpi);
  WriteFile(dir / "cut.pdf", pdf.substr(0, 400));
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::string file;
    std::string message;
  } cases[] = {
      {(dir / "missing.pdf").string(), "CANNOT BE OPENED (NO SUCH FILE OR DIRECTORY)"},
      {(dir / "empty.png").string(), "IS EMPTY"},
      {(dir / "text.png").string(), "IS NOT A PDF, TIFF, PNG, JPEG OR PNM FILE"},
      {(dir / "note.txt").string(), "IS NOT A PDF, TIFF, PNG, JPEG OR PNM FILE"},
      {(dir / "cut.pdf").string(), "IS NOT A PDF FILE THAT CAN BE READ"},
      {(dir / "pipe").string(), "IS A PIPE, NOT A FILE OF SCANS"},
      {(dir / "folder").string(), "IS A DIRECTORY, NOT A SCAN"},
      {"/dev/null", "IS A DEVICE, NOT A FILE OF SCANS"},
  };
  const std::string out = (dir / "CLASS.TXT").string();
  for (const Case& c : cases) {
    WriteFile(out, "old\r\n");
    Outcome o = Tool({"-o", out, (dir / "good.png").string(), c.file});
    EXPECT_EQ(o.status, 2) << c.file;
    EXPECT_EQ(o.err, "mcexam-scan: " + c.file + ": " + c.message + "\n");
    EXPECT_EQ(ReadFile(out), "old\r\n") << c.file;
  }
  // The outputs must not overwrite an input.
  Outcome o = Tool({"-o", (dir / "good.png").string(), (dir / "good.png").string()});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("IS ONE OF THE SCANS"), std::string::npos);
  o = Tool({"-o", out, "--review", out, (dir / "good.png").string()});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("IS NAMED FOR THE SHEETS AND THE REVIEW ALIKE"), std::string::npos);
  // An output that cannot be made: nothing is read.
  o = Tool({"-o", (dir / "no" / "CLASS.TXT").string(), (dir / "good.png").string()});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(
      o.err.find("mcexam-scan: " + (dir / "no" / "CLASS.TXT").string() + ": CANNOT BE WRITTEN ("),
      0u);
}

// Pages that cannot be read are skipped and listed; the others are still written.
TEST(ScanTool, PagesThatCannotBeRead) {
  ScratchDir dir;
  // A PNG header claiming 20000 x 20000 pixels, and nothing of the pixels: it is refused
  // from its header before anything is decoded.
  std::string png = Png(GreyImage(4, 4, 200));
  std::string huge =
      png.substr(0, 16) + std::string("\x00\x00\x4e\x20\x00\x00\x4e\x20", 8) + png.substr(24);
  WriteFile(dir / "huge.png", huge);
  const std::string lee = Png(Drawn().lee);
  WriteFile(dir / "cut.png", lee.substr(0, lee.size() / 3));
  WriteFile(dir / "photo.jpg", Encode(ToPix(Drawn().photo), IFF_JFIF_JPEG, 80));
  WriteFile(dir / "good.png", lee);
  const std::string out = (dir / "CLASS.TXT").string();
  Outcome o = Tool({"-o", out, (dir / "huge.png").string(), (dir / "cut.png").string(),
                    (dir / "photo.jpg").string(), (dir / "good.png").string()});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "mcexam-scan: " + (dir / "huge.png").string() +
                       " PAGE 1: THE IMAGE HAS 20000 X 20000 PIXELS, ABOVE THE LIMIT OF 12000 "
                       "PIXELS A SIDE AND 100 MILLION PIXELS; IT IS NOT DECODED; THE PAGE IS "
                       "SKIPPED\n"
                       "mcexam-scan: " +
                       (dir / "cut.png").string() +
                       " PAGE 1: THE IMAGE CANNOT BE DECODED; THE PAGE IS SKIPPED\n"
                       "mcexam-scan: " +
                       (dir / "photo.jpg").string() +
                       " PAGE 1: NO SHEET FOUND: THE FOUR CORNER MARKS ARE NOT ON THE PAGE; THE "
                       "PAGE IS SKIPPED\n"
                       "mcexam-scan: 1 SHEET READ, 0 WITH FLAGS, 3 PAGES WITH NO SHEET\n");
  EXPECT_EQ(ReadFile(out), Record(kLee));
  // A stack with no sheet at all gives an empty file: nothing is written that was not read.
  o = Tool({"-o", out, (dir / "photo.jpg").string()});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(ReadFile(out), "");
}

TEST(ScanTool, CommandLines) {
  Outcome o = Tool({"--help"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out.find("usage: mcexam-scan [-o NAME.TXT]"), 0u);
  for (const char* text : {"standard output", "12000 PIXELS A SIDE AND 100 MILLION PIXELS",
                           "exit status: 0", "--threads N", "--roster", "--review"})
    EXPECT_NE(o.out.find(text), std::string::npos) << text;
  o = Tool({"--version"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out.find("mcexam-scan "), 0u);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "no scan named"},
      {{"-o"}, "-o needs a value"},
      {{"--review=", "a.pdf"}, "--review needs a value"},
      {{"--threads", "0", "a.pdf"}, "--threads needs a number from 1 to 256, not \"0\""},
      {{"--threads=many", "a.pdf"}, "--threads needs a number from 1 to 256, not \"many\""},
      {{"--colour", "a.pdf"}, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    o = Tool(c.args);
    EXPECT_EQ(o.status, 2) << c.message;
    EXPECT_EQ(o.err.find("mcexam-scan: " + c.message + "\n"), 0u) << o.err;
    EXPECT_NE(o.err.find("usage:"), std::string::npos);
  }
}

// The program itself: the exit status, and a write that fails half way (a file size limit)
// leaves the old file and no temporary one.
TEST(ScanTool, TheProgram) {
  ScratchDir dir;
  WriteFile(dir / "a.tif", MultipageTiff({Drawn().lee, Drawn().chen, Drawn().lee}));
  WriteFile(dir / "CLASS.TXT", "old\r\n");
  auto run = [&](std::vector<std::string> args, rlim_t limit = 0) {
    args.insert(args.begin(), MCEXAM_SCAN_BINARY);
    return RunCommand(args, dir.path(), "/dev/null", limit);
  };
  auto r = run({"-o", "CLASS.TXT", "a.tif"}, 150);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("mcexam-scan: CLASS.TXT: CANNOT BE WRITTEN ("), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir / "CLASS.TXT"), "old\r\n");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2u);
  r = run({"-o", "CLASS.TXT", "a.tif"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "CLASS.TXT"), Record(kLee) + Record(kChen) + Record(kLee));
  r = run({"a.tif", "missing.tif"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace mcexam::scan
