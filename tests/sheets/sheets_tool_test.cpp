// mcexam-sheets end to end: which sheets it prints for a bank and its last run, what each
// page shows (read back with poppler), the geometry file beside the PDF, and the refusals
// and exit statuses for bad input and outputs that cannot be written.
#include "sheets/sheets_tool.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sheet_geometry/json_reading.h"
#include "sheet_geometry/sheet_geometry.h"
#include "sheets/sheets_support.h"

namespace mcexam::sheets {
namespace {

namespace fs = std::filesystem;
namespace geo = sheet_geometry;
using mcexam::pdf::testing::LayoutText;
using mcexam::pdf::testing::ReadPdfInfo;
using mcexam::testing::Json;
using mcexam::testing::ParseJson;
using namespace testing;

// Writes a question bank and, where a case needs one, an answer-key file into a scratch directory,
// runs the sheets tool on them and compares the status, the messages and the files left behind
// with what is expected. Tool calls the tool inside the test process, while tests of the built
// binary go through RunCommand. PDFs are read back as text by PageCodes or as grey pixels by
// RenderGrey, and the JSON beside them supplies the bubble positions to probe. Inputs must be on
// disk before a run, because the tool finds the answer-key file by the bank's name.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The arguments start after the program name, so an empty list stands for a command line that
// names no bank. String streams catch both outputs, which lets a test check them separately and to
// the byte.
Outcome Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = RunSheetsTool(args, out, err);
  return {status, out.str(), err.str()};
}

// Takes names only and does not descend into subdirectories. The set sorts them, so two listings
// compare equal whatever order the directory iterator gives.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A code is exactly five characters, each from 1 to 5. The size test also rejects the shorter
// piece that substr returns when a label stands near the end of a page.
bool IsCode(std::string_view s) {
  return s.size() == 5 && s.find_first_not_of("12345") == std::string_view::npos;
}

// The exam codes the pages state, "" for a page that states none.
std::vector<std::string> PageCodes(const fs::path& pdf) {
  std::vector<std::string> codes;
  const std::string kLabel = "EXAM CODE ";
  for (const std::string& page : LayoutText(pdf)) {
    std::string code;
    // A label with no valid code after it is passed over and the search resumes one character
    // further on, so the first label followed by five good digits decides. A page with no such
    // label keeps the empty string.
    for (std::size_t at = page.find(kLabel); at != std::string::npos && code.empty();
         at = page.find(kLabel, at + 1)) {
      std::string_view digits = std::string_view(page).substr(at + kLabel.size(), 5);
      if (IsCode(digits)) code = digits;
    }
    // One entry is pushed for each page, empty or not, so that the index in the result stays the
    // page's position in the PDF.
    codes.push_back(code);
  }
  return codes;
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// scratch directory.
class SheetsTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so a machine without poppler reports
    // skipped tests and not failed ones.
    if (auto missing = MissingPopplerTools()) GTEST_SKIP() << *missing;
  }
  ScratchDir dir;
};

TEST_F(SheetsTool, WhichSheetsForWhichRun) {
  // Code writes the lowest base-5 digit first and adds one to each digit: version 1 gives 21111,
  // version 4 gives 51111, and version 5 carries to give 12111.
  struct Case {
    const char* name;
    std::string keys;  // NAME.ANS, "" for none
    std::vector<std::string> args;
    std::vector<std::string> codes;  // per page, "" for a blank sheet
  } cases[] = {
      {"an exam run: its versions",
       AnswerKeys(4, 3, "EXAM  NUM"),
       {},
       {Code(1), Code(2), Code(3), Code(4)}},
      {"a mainframe exam job counts as an exam run",
       AnswerKeys(2, 3, "tolex NUM"),
       {},
       {Code(1), Code(2)}},
      {"no answer-key file: one blank sheet", "", {}, {""}},
      {"a proof run is no exam run", AnswerKeys(3, 3, "PROOF NUM"), {}, {""}},
      {"but its versions when asked for",
       AnswerKeys(3, 3, "PROOF NUM"),
       {"--versions"},
       {Code(1), Code(2), Code(3)}},
      {"blank sheets only", AnswerKeys(4, 3, "EXAM  NUM"), {"--blank", "2"}, {"", ""}},
      {"versions, then blank sheets",
       AnswerKeys(2, 3, "EXAM  NUM"),
       {"--versions", "--blank=3"},
       {Code(1), Code(2), "", "", ""}},
      {"seeds not set: no parameters", "      0      0      5\r\nEXAM\r\n", {}, {""}},
  };
  // Must be set up before the loop so that TMPDIR already points into it when the tool runs. It
  // outlives each case's scratch directory, which is therefore removed before the old TMPDIR comes
  // back.
  TemporaryDirectoryWatch tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir d;
    WriteFile(d / "QUIZ.QUE", kBank);
    // An empty string means that no file is written at all, which is a different case from an
    // answer-key file that is empty.
    if (!c.keys.empty()) WriteFile(d / "QUIZ.ANS", c.keys);
    std::vector<std::string> args{(d / "QUIZ.QUE").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome o = Tool(args);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    fs::path pdf = d / "QUIZ-SHEETS.pdf";
    EXPECT_EQ(ReadPdfInfo(pdf).pages, static_cast<int>(c.codes.size()));
    EXPECT_EQ(PageCodes(pdf), c.codes);
    Json json = ParseJson(ReadFile(d / "QUIZ-SHEETS.json"));
    // Has to stop the test on a mismatch, since the loop below indexes the pages by the number of
    // expected codes.
    ASSERT_EQ(json["pages"].size(), c.codes.size());
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
      const Json& code = json["pages"][i]["exam_code"];
      // A blank sheet is stated in the JSON as a null code, not as an empty string.
      if (c.codes[i].empty()) {
        EXPECT_EQ(code.kind, Json::kNull) << i;
      } else {
        EXPECT_EQ(code.text, c.codes[i]) << i;
      }
    }
    // Nothing but the two outputs is added beside the bank, and the inputs stay as they were.
    std::set<std::string> want{"QUIZ.QUE", "QUIZ-SHEETS.pdf", "QUIZ-SHEETS.json"};
    if (!c.keys.empty()) want.insert("QUIZ.ANS");
    EXPECT_EQ(Listing(d.path()), want);
    EXPECT_EQ(ReadFile(d / "QUIZ.QUE"), kBank);
    EXPECT_TRUE(tmp.clean());
  }
}

TEST_F(SheetsTool, PagesShowTheTitleAndThePreMarkedCode) {
  WriteFile(dir / "QUIZ.QUE", kBank);
  WriteFile(dir / "QUIZ.ANS", AnswerKeys(7, 3, "EXAM  NUM"));
  // The blank sheets are asked for before the versions here, yet they come last in the PDF: pages
  // 1 to 7 are the versions and page 8 is the blank one.
  Outcome o = Tool({(dir / "QUIZ.QUE").string(), "--blank", "1", "--versions", "--paper", "a4",
                    "-o", (dir / "out.pdf").string()});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "MCEXAM-SHEETS: " + (dir / "out.pdf").string() +
                       ": 8 SHEETS (7 VERSIONS OF THE RUN IN " + (dir / "QUIZ.ANS").string() +
                       ", 1 BLANK), 3 ANSWER ROWS, A4; GEOMETRY IN " + (dir / "out.json").string() +
                       "\n");
  std::vector<std::string> pages = LayoutText(dir / "out.pdf");
  ASSERT_EQ(pages.size(), 8u);
  for (const std::string& page : pages) {
    // The first card of the header that is not blank heads every sheet.
    EXPECT_NE(page.find("MECHANICS QUIZ"), std::string::npos) << page;
    EXPECT_NE(page.find("SECTION B"), std::string::npos);
    EXPECT_NE(page.find("STUDENT NUMBER"), std::string::npos);
  }
  // Its long run of blanks shortened, as the document's title says it.
  EXPECT_NE(
      ReadPdfInfo(dir / "out.pdf").text.find("Title:           MECHANICS QUIZ    SECTION B\n"),
      std::string::npos);
  EXPECT_EQ(ReadPdfInfo(dir / "out.pdf").sizes[0],
            (mcexam::pdf::testing::PageSize{595.276, 841.89}));

  Json json = ParseJson(ReadFile(dir / "out.json"));
  EXPECT_EQ(json["paper"]["width"].number, 595.276);
  // Guards the access to the third answer row further down.
  ASSERT_EQ(json["fields"]["answers"].size(), 3u);
  const Json& code_field = json["fields"]["exam_code"];
  for (int page : {6, 8}) {  // version 6 and the blank sheet
    SCOPED_TRACE("page " + std::to_string(page));
    // At 100 dots per inch a point is about 1.39 pixels, so the 2.5 by 1.8 point half-sizes used
    // below cover a patch of roughly 8 by 6 pixels at the middle of a bubble.
    std::optional<GreyPage> g = RenderGrey(dir / "out.pdf", page, 100);
    ASSERT_TRUE(g);
    std::string code = page == 8 ? "" : Code(page);
    for (std::size_t c = 0; c < code_field.size(); ++c)
      for (std::size_t k = 0; k < code_field[c].size(); ++k) {
        const Json& b = code_field[c][k];
        double mean = g->Mean(b["x"].number, b["y"].number, 2.5, 1.8);
        // Version 6 has the code 22111, so on page 6 the bubbles of value 2 in the first two
        // columns and of value 1 in the other three must be dark. On page 8 the empty code is
        // tested first, which also keeps code[c] from being read out of range.
        bool marked = !code.empty() && b["value"].text[0] == code[c];
        if (marked) {
          EXPECT_LT(mean, 40) << "column " << c << " value " << b["value"].text;
        } else {
          // The two limits lie far apart on purpose of the check: a mean between 40 and 150 fails
          // either way, so a half-dark bubble passes neither as marked nor as empty.
          EXPECT_GT(mean, 150) << "column " << c << " value " << b["value"].text;
        }
      }
    // The registration marks are solid, the page beside them is paper.
    for (std::size_t i = 0; i < 4; ++i) {
      double x = json["corners"][i][0].number, y = json["corners"][i][1].number;
      // The patch ends one point inside the mark, so the softened pixels at its edge do not
      // lighten the mean.
      EXPECT_LT(g->Mean(x, y, geo::kCornerMarkSize / 2 - 1, geo::kCornerMarkSize / 2 - 1), 10);
      // Page y grows downwards, so the first two corners are probed below their marks and the last
      // two above. At 1.2 mark sizes from the centre the patch lies clear of the mark.
      EXPECT_GT(g->Mean(x, y + geo::kCornerMarkSize * (i < 2 ? 1.2 : -1.2), 4, 4), 245);
    }
    geo::Point orientation = geo::OnPage(geo::kOrientationMark, geo::Paper::kA4);
    EXPECT_LT(g->Mean(orientation.x, orientation.y, 3, 3), 10);
    // Only the rows of the exam's questions are printed: the place of question 4 is empty.
    const geo::Column& fourth = geo::Layout().field(geo::Field::kAnswers).columns[3];
    geo::Point p = geo::OnPage(fourth.bubbles[0].centre, geo::Paper::kA4);
    EXPECT_GT(g->Mean(p.x, p.y, geo::kBubbleRx + 1, geo::kBubbleRy + 1), 254);
    const Json& third = json["fields"]["answers"][2][0];
    // The counterpart of the check above: the same rectangle around a printed bubble must come out
    // darker, which shows that the probe would notice a fourth row if it were there.
    EXPECT_LT(g->Mean(third["x"].number, third["y"].number, geo::kBubbleRx + 1, geo::kBubbleRy + 1),
              245);
  }
}

TEST_F(SheetsTool, AnswerRowsAreTheQuestionsOfOneExam) {
  struct Case {
    const std::string* bank;
    std::size_t rows;
    const char* title;
  } cases[] = {
      {&kBank, 3, "MECHANICS QUIZ"}, {&kGroupBank, 4, "GROUPS"},  // one of the two alternatives
  };
  for (const Case& c : cases) {
    ScratchDir d;
    WriteFile(d / "B.QUE", *c.bank);
    Outcome o = Tool({(d / "B.QUE").string()});
    ASSERT_EQ(o.status, 0) << o.err;
    Json json = ParseJson(ReadFile(d / "B-SHEETS.json"));
    EXPECT_EQ(json["fields"]["answers"].size(), c.rows) << c.title;
    EXPECT_NE(LayoutText(d / "B-SHEETS.pdf").at(0).find(c.title), std::string::npos);
  }
  // A title of a full card is made smaller until it fits, not cut (the text read back
  // without its blanks, which the reading may space out differently).
  {
    ScratchDir d;
    const std::string title =
        "PHYSICS 101 FINAL EXAMINATION, ALL SECTIONS - A VERY LONG TITLE THAT RUNS TO THE";
    ASSERT_EQ(title.size(), 80u);
    // The substr drops the GROUPS line from the bank, so the long title takes its place as the
    // only header card.
    WriteFile(d / "B.QUE", title + "\n" + kGroupBank.substr(kGroupBank.find('\n') + 1));
    ASSERT_EQ(Tool({(d / "B.QUE").string()}).status, 0);
    // Blanks and line ends are removed from both the page and the title before the search, so only
    // the order of the other characters counts.
    auto squeeze = [](std::string s) {
      std::erase_if(s, [](char c) { return c == ' ' || c == '\n'; });
      return s;
    };
    EXPECT_NE(squeeze(LayoutText(d / "B-SHEETS.pdf").at(0)).find(squeeze(title)),
              std::string::npos);
  }
  // A bank that begins with its first question has no title of its own.
  ScratchDir d;
  WriteFile(d / "B.QUE", kGroupBank.substr(kGroupBank.find('\n') + 1));
  ASSERT_EQ(Tool({(d / "B.QUE").string()}).status, 0);
  EXPECT_NE(LayoutText(d / "B-SHEETS.pdf").at(0).find("ANSWER SHEET"), std::string::npos);
}

TEST_F(SheetsTool, TheSameRunGivesTheSameBytes) {
  WriteFile(dir / "QUIZ.QUE", kBank);
  WriteFile(dir / "QUIZ.ANS", AnswerKeys(5, 3, "EXAM  NUM"));
  ASSERT_EQ(Tool({(dir / "QUIZ.QUE").string()}).status, 0);
  // Both files are kept in memory because the second run writes to the same names. Equal bytes
  // mean that nothing which changes between runs, such as the time of day, may enter either
  // output.
  std::string pdf = ReadFile(dir / "QUIZ-SHEETS.pdf"), json = ReadFile(dir / "QUIZ-SHEETS.json");
  ASSERT_EQ(Tool({(dir / "QUIZ.QUE").string()}).status, 0);
  EXPECT_EQ(ReadFile(dir / "QUIZ-SHEETS.pdf"), pdf);
  EXPECT_EQ(ReadFile(dir / "QUIZ-SHEETS.json"), json);
  // With no options the paper is letter, and the file holds exactly what GeometryJson returns for
  // three rows and the five codes.
  EXPECT_EQ(json, geo::GeometryJson(geo::Paper::kLetter, 3,
                                    {Code(1), Code(2), Code(3), Code(4), Code(5)}));
}

TEST_F(SheetsTool, BadInputIsRefusedAndNothingIsWritten) {
  WriteFile(dir / "QUIZ.QUE", kBank);
  WriteFile(dir / "BAD.QUE", kFaultyBank);
  WriteFile(dir / "NOKEYS.QUE", kBank);
  WriteFile(dir / "PIPE.QUE", kBank);
  // Opening a FIFO for reading waits until a writer appears, so the tool has to look at the file
  // type before it opens the file; otherwise this test would hang.
  ASSERT_EQ(::mkfifo((dir / "PIPE.ANS").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "FIFO.QUE").c_str(), 0600), 0);
  fs::create_directory(dir / "DIR.QUE");
  WriteFile(dir / "BIG.QUE", kBank);
  // Five base-5 digits tell 3125 values apart, 0 to 3124. Version 3124 gives 55555, while 3125
  // would wrap round to 11111, the code of 0, so it is the first number to be refused.
  WriteFile(dir / "BIG.ANS", AnswerKeys(3125, 3, "EXAM  NUM"));
  const std::string q = (dir / "QUIZ.QUE").string();
  struct Case {
    std::vector<std::string> args;
    std::string message;  // what the first line of the message says
  } cases[] = {
      {{(dir / "NONE.QUE").string()},
       "THE QUESTION BANK " + (dir / "NONE.QUE").string() + " DOES NOT EXIST"},
      {{(dir / "FIFO.QUE").string()}, "IS NOT A REGULAR FILE"},
      {{(dir / "DIR.QUE").string()}, "IS NOT A REGULAR FILE"},
      {{(dir / "BAD.QUE").string()},
       "THE QUESTION BANK " + (dir / "BAD.QUE").string() +
           " IS FAULTY:\n  WRONG NUMBER OF ANSWERS TO QUESTION  2"},
      {{(dir / "NOKEYS.QUE").string(), "--versions"},
       "THE ANSWER-KEY FILE " + (dir / "NOKEYS.ANS").string() + " DOES NOT EXIST"},
      {{(dir / "PIPE.QUE").string()},
       "THE ANSWER-KEY FILE " + (dir / "PIPE.ANS").string() + " IS NOT A REGULAR FILE"},
      {{(dir / "BIG.QUE").string()}, "RECORDS 3125 VERSIONS; EXAM CODES NUMBER VERSIONS 1 TO 3124"},
      {{}, "NO QUESTION BANK NAMED"},
      {{q, q}, "MORE THAN ONE QUESTION BANK NAMED"},
      {{q, "--blank", "0"}, "--blank NEEDS A NUMBER OF SHEETS FROM 1 TO 3124, NOT \"0\""},
      {{q, "--blank", "3125"}, "FROM 1 TO 3124"},
      {{q, "--blank=2x"}, "NOT \"2x\""},
      {{q, "--blank"}, "--blank NEEDS A VALUE"},
      {{q, "--paper", "legal"}, "UNKNOWN PAPER SIZE \"legal\", USE letter OR a4"},
      {{q, "--sheets"}, "UNKNOWN OPTION --sheets"},
      {{q, "-o", (dir / "sheets.ps").string()}, "MUST END IN .pdf"},
      {{q, "-o", (dir / "QUIZ.pdf").string(), "--paper"}, "--paper NEEDS A VALUE"},
  };
  // The check and the loader work in a private temporary directory that must go again.
  TemporaryDirectoryWatch tmp;
  // Taken after all the fixtures exist, so any name that a refused run adds or removes shows up as
  // a difference.
  std::set<std::string> before = Listing(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Outcome o = Tool(c.args);
    // Status 1 stands for bad input or a bad command line; an output that cannot be written gives
    // 2.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(o.err.starts_with("MCEXAM-SHEETS: ")) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(Listing(dir.path()), before);
    EXPECT_TRUE(tmp.clean());
  }
  EXPECT_EQ(ReadFile(dir / "BAD.QUE"), kFaultyBank);
}

TEST_F(SheetsTool, AnOutputThatCannotBeWrittenKeepsTheOldFile) {
  WriteFile(dir / "QUIZ.QUE", kBank);
  WriteFile(dir / "QUIZ.ANS", AnswerKeys(40, 3, "EXAM  NUM"));
  const std::string bin = MCEXAM_SHEETS_BINARY;
  // Old outputs: a PDF far smaller than the new one, and its geometry.
  WriteFile(dir / "QUIZ-SHEETS.pdf", "old pdf");
  WriteFile(dir / "QUIZ-SHEETS.json", "old json");
  // The program runs with the scratch directory as its working directory and gets a bare file
  // name, which is why the message below names the PDF without a path.
  CommandResult r = RunCommand({bin, "QUIZ.QUE"}, dir.path(), "/dev/null", 4096);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_TRUE(r.err.starts_with("MCEXAM-SHEETS: THE OUTPUT QUIZ-SHEETS.pdf CANNOT BE WRITTEN: "))
      << r.err;
  // The PDF and its geometry belong together, so a failed run must leave both old files as they
  // were. The exact listing below also rules out a partly written file left beside them.
  EXPECT_EQ(ReadFile(dir / "QUIZ-SHEETS.pdf"), "old pdf");
  EXPECT_EQ(ReadFile(dir / "QUIZ-SHEETS.json"), "old json");
  EXPECT_EQ(Listing(dir.path()),
            (std::set<std::string>{"QUIZ.QUE", "QUIZ.ANS", "QUIZ-SHEETS.pdf", "QUIZ-SHEETS.json"}));

  struct Case {
    std::string output;
    std::string message;
  } cases[] = {
      {(dir / "missing" / "x.pdf").string(), "CANNOT BE WRITTEN: NO SUCH FILE OR DIRECTORY"},
      {(dir / "adir.pdf").string(), "CANNOT BE WRITTEN: IT IS NOT A REGULAR FILE"},
      {(dir / "QUIZ.QUE.pdf").string(), ""},  // a name the bank does not clash with: fine
  };
  // The table above holds only path strings, so it is enough that this directory exists before the
  // loop starts.
  fs::create_directory(dir / "adir.pdf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    Outcome o = Tool({(dir / "QUIZ.QUE").string(), "-o", c.output});
    // An empty message marks the case that must succeed.
    if (c.message.empty()) {
      EXPECT_EQ(o.status, 0) << o.err;
      continue;
    }
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
  // The bank and its answer-key file are never an output.
  Outcome o = Tool({(dir / "QUIZ.QUE").string(), "-o", (dir / "QUIZ.pdf").string()});
  EXPECT_EQ(o.status, 0) << o.err;
  WriteFile(dir / "X.pdf", "a file named like a PDF");
  fs::rename(dir / "QUIZ.QUE", dir / "X.json");
  // The clash comes through the derived name: output X.pdf puts the geometry in X.json, which is
  // now the bank. The run is refused as bad input, with status 1, before the existing X.pdf is
  // touched.
  o = Tool({(dir / "X.json").string(), "-o", (dir / "X.pdf").string()});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("WOULD OVERWRITE AN INPUT"), std::string::npos) << o.err;
  EXPECT_EQ(ReadFile(dir / "X.pdf"), "a file named like a PDF");
}

TEST_F(SheetsTool, HelpVersionAndNames) {
  const std::string bin = MCEXAM_SHEETS_BINARY;
  CommandResult help = RunCommand({bin, "--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"--versions", "--blank N", "--paper", "-o OUT.pdf", "exit status",
                           "2 the PDF or the JSON cannot be written"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  CommandResult version = RunCommand({bin, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("mcexam-sheets ") + MCEXAM_PROJECT_VERSION + "\n");

  EXPECT_EQ(DefaultSheetsName("dir/PHYS1.QUE"), "dir/PHYS1-SHEETS.pdf");
  EXPECT_EQ(DefaultSheetsName("phys1.que"), "phys1-SHEETS.pdf");
  EXPECT_EQ(GeometryName("a/SHEETS.pdf"), "a/SHEETS.json");
  EXPECT_EQ(GeometryName("SHEETS.PDF"), "SHEETS.json");
  // An empty result is how GeometryName reports a name it cannot use: one that does not end in
  // .pdf in either case, or one with nothing before the extension.
  EXPECT_EQ(GeometryName("SHEETS.ps"), "");
  EXPECT_EQ(GeometryName(".pdf"), "");
  WriteFile(dir / "low.ans", "");
  // The key name follows the case of the bank's extension in both checks: low.que has its low.ans
  // on disk, while up.QUE gives up.ANS although no such file exists.
  EXPECT_EQ(AnswerKeyName((dir / "low.que").string()), (dir / "low.ans").string());
  EXPECT_EQ(AnswerKeyName((dir / "up.QUE").string()), (dir / "up.ANS").string());
}

// The sheets of a real exam run carry the codes printed at the head of its exams.
TEST_F(SheetsTool, CodesOfARealExamRun) {
  const fs::path examples = fs::path(MCEXAM_SOURCE_DIR) / "examples";
  // Works on a copy, so the files that the exam run writes beside the bank land in the scratch
  // directory and not in the source tree.
  fs::copy_file(examples / "PHYS1.QUE", dir / "PHYS1.QUE");
  CommandResult run =
      RunCommand({MCEXAM_BINARY, "PHYS1.QUE"}, dir.path(), examples / "demo-exam.keys");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // A version's page opens with its code twice, "(9X,I5,60X,I5)".
  std::vector<std::string> printed;
  std::istringstream listing(ReadFile(dir / "PHYS1.OUT"));
  for (std::string line; std::getline(listing, line);) {
    // getline removes only the line feed. A carriage return left in place would make a heading 80
    // characters long, and the length test below would reject it.
    if (line.ends_with('\r')) line.pop_back();
    std::string_view l = line;
    // The format adds up to 9 + 5 + 60 + 5 = 79 columns: the code stands at offsets 9 and 74 with
    // blanks from 14 to 73. The length is tested first, which keeps the substr calls in range.
    if (l.size() != 79 || l.substr(0, 9) != std::string(9, ' ') ||
        l.substr(14, 60) != std::string(60, ' ') || !IsCode(l.substr(9, 5)) ||
        l.substr(74) != l.substr(9, 5))
      continue;
    std::string code(l.substr(9, 5));
    // Only a repeat of the code just before it is dropped, so an exam that runs over several pages
    // counts once and the order of the exams is kept.
    if (printed.empty() || printed.back() != code) printed.push_back(code);
  }
  // Fixes the number of exams, so that the comparison at the end cannot succeed on two empty lists
  // if the heading format is no longer recognised.
  ASSERT_EQ(printed.size(), 10u);
  CommandResult sheets = RunCommand({MCEXAM_SHEETS_BINARY, "PHYS1.QUE"}, dir.path());
  ASSERT_EQ(sheets.status, 0) << sheets.err;
  // Compares order as well as content: sheet n must carry the code of the nth exam in the listing.
  EXPECT_EQ(PageCodes(dir / "PHYS1-SHEETS.pdf"), printed);
}

}  // namespace
}  // namespace mcexam::sheets
