// Reports of real grading runs, made by running mcexam and mcexam-report as programs and
// read back with pdftotext: every figure of the summary, every question's line, the pairs
// and the sheets not graded; the classes where little can be said; and the command's
// arguments and messages.
#include "report/report_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "grading/sheet_records.h"
#include "pdf/pdf_reading.h"
#include "report_files.h"
#include "test_support.h"

namespace mcexam::report {
namespace {

namespace fs = std::filesystem;
using mcexam::testing::ReadFile;
using mcexam::testing::RunProgramIn;
using mcexam::testing::ScratchDir;
using mcexam::testing::SourceFile;
using mcexam::testing::WriteFile;
using Lines = std::vector<std::string>;

// GTEST_SKIP returns from the function it stands in, so this has to be a macro: inside a helper
// function it would leave only the helper, and the test would go on without pdftotext.
#define SKIP_WITHOUT_POPPLER()                                          \
  if (auto missing = pdf::testing::MissingPoppler()) GTEST_SKIP() << *missing

// A grading run in `dir`: the proof and `versions` exam versions of `bank`, then the
// sheets graded with the menu answered by `keys`.
void GradeClass(const ScratchDir& dir, const std::string& bank, int versions,
                const std::string& sheets, const std::string& keys) {
  // The ASSERT macros here use a bare return, so this function must return void; a failure ends
  // the function, not the test that called it.
  WriteFile(dir / "G.QUE", bank);
  ASSERT_EQ(RunProgramIn(dir.path(), {"G.QUE"}, "\n").status, 0);
  ASSERT_EQ(RunProgramIn(dir.path(), {"G.QUE"}, "6,EXAM\n10," + std::to_string(versions) + "\n\n").status, 0);
  // The sheets go in only now, so neither of the two runs above has a G.TXT in its directory. The
  // third run finds the versions already made and the sheets beside them.
  WriteFile(dir / "G.TXT", sheets);
  mcexam::testing::ProgramResult grade = RunProgramIn(dir.path(), {"G.QUE"}, keys);
  ASSERT_EQ(grade.status, 0) << grade.screen;
}

// The report's text, page by page as pdftotext lays it out, each line with its runs of
// blanks made one.
Lines ReportText(const fs::path& pdf) {
  Lines lines;
  for (const std::string& page : pdf::testing::LayoutText(pdf)) {
    // Reading word by word drops the column spacing of the layout: "Sheets read      13" becomes
    // "Sheets read 13", so the expected lines need not follow the table's widths.
    std::stringstream s(page);
    for (std::string line; std::getline(s, line);) {
      std::string words, word;
      std::stringstream w(line);
      while (w >> word) words += (words.empty() ? "" : " ") + word;
      // Blank lines are dropped and the pages run on into one list, so an index into it gives the
      // reading order across the whole report.
      if (!words.empty()) lines.push_back(words);
    }
  }
  return lines;
}

// Runs mcexam-report in `dir` on `args`; the report's text when it succeeded.
Lines Report(const ScratchDir& dir, const std::vector<std::string>& args = {"G"}) {
  std::vector<std::string> argv = {MCEXAM_REPORT_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  pdf::testing::CommandResult r = pdf::testing::RunCommand(argv, dir.path());
  // EXPECT and not ASSERT, since a function that returns a value cannot hold an ASSERT. On failure
  // the command's own error text is shown.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The name is fixed, so `args` must name the run G and must not send the report elsewhere with
  // -o.
  return ReportText(dir / "G-REPORT.pdf");
}

// The whole line must match, after its blanks are made one. For a line known only by its beginning
// use IndexOf.
bool Has(const Lines& text, const std::string& line) {
  return std::find(text.begin(), text.end(), line) != text.end();
}

std::size_t IndexOf(const Lines& text, const std::string& start) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i].starts_with(start)) return i;
  // A missing line gives text.size(), one past the last index. Callers compare with that to ask
  // whether a line is there at all, and it is never below the index of a line that was found.
  return text.size();
}

// No figure came out as NaN or infinity.
void ExpectNoUndefinedFigure(const Lines& text) {
  for (const std::string& l : text) {
    std::string lower;
    // The cast matters: tolower is undefined for a negative char, and the bytes of a non-ASCII
    // character can be negative.
    for (char c : l) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* bad : {"nan", "inf"}) {
      std::size_t at = lower.find(bad);
      // as a word, not inside one ("financial", "information")
      bool word = at != std::string::npos && (at == 0 || !std::isalpha(lower[at - 1])) &&
                  (at + 3 == lower.size() || !std::isalpha(lower[at + 3]));
      // A word here is bounded by the line's ends or by something other than a letter: "-nan" and
      // "mean inf" fail, while in "information" the "o" after "inf" lets the line pass.
      EXPECT_FALSE(word) << l;
    }
  }
}

// A figure of the item file with two decimals, as the report shows it.
std::string TwoDecimals(const std::string& field) {
  // An empty field is a figure the grading run could not give, and the report prints it as n/a.
  if (field.empty()) return "n/a";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", std::stod(field));
  std::string s = buf;
  // A small negative value rounds to a signed zero: "-0.0012" is formatted as "-0.00", and the
  // report shows "0.00".
  return s == "-0.00" ? "0.00" : s;
}

// Every question of the item file has its line: number, key, per cent right,
// discrimination, point-biserial, alpha without it, verdict.
void ExpectEveryQuestion(const Lines& text, const std::string& items_csv) {
  std::stringstream s(items_csv);
  std::string line;
  // The header is read and thrown away; the questions start on the second line.
  std::getline(s, line);
  int questions = 0;
  while (std::getline(s, line)) {
    // getline splits at the line feed only, so the carriage return of the CRLF ending would
    // otherwise stay on the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string x; std::getline(fields, x, ',');) f.push_back(x);
    // Splitting with getline loses an empty field after the last comma, and summary rows may be
    // short. With 24 fields, the number of columns in the file, each index used below exists.
    f.resize(24);
    // The question rows come first; the first row that does not start with a digit, such as
    // "KR-20,...", begins the summary figures and ends the loop.
    if (f[0].empty() || !std::isdigit(static_cast<unsigned char>(f[0][0]))) break;
    ++questions;
    // The file's key codes are turned into the report's words: 6 is invalid, 7 any and 0 blank.
    // With a second answer, key 2 and second answer 0 give "2 or blank".
    std::string key = f[1] == "6" ? "invalid" : f[1] == "7" ? "any" : f[1] == "0" ? "blank" : f[1];
    if (!f[2].empty()) key += " or " + (f[2] == "0" ? std::string("blank") : f[2]);
    // An invalid question is not judged: no per cent right, no discrimination.
    const bool judged = !f[20].empty();
    // A row with key 2, 50 per cent right, discrimination 100, verdict OK and its last two figures
    // empty gives, for question 2, "2 2 50 100 n/a n/a OK".
    std::string want = f[0] + " " + key + " " + (judged ? f[17] + " " + f[19] : "n/a n/a") + " " +
                       TwoDecimals(f[21]) + " " + TwoDecimals(f[22]) + " " +
                       (judged ? f[20] : "not judged");
    // The line may go on after the verdict, but only after a blank. Counting the matches catches a
    // question printed twice as well as one left out.
    int found = 0;
    for (const std::string& l : text)
      if (l == want || l.starts_with(want + " ")) ++found;
    EXPECT_EQ(found, 1) << "question line: " << want;
  }
  // Without this, an item file with no question rows would pass with nothing compared.
  EXPECT_GT(questions, 0);
}

// The end-to-end class of the grading tests: right minus wrong, 13 sheets, 7 graded,
// two flagged pairs, scores 9, 1, 11, 2, 4, -1 and 5.
struct ClassOfThirteen {
  // `dir` is declared below but is constructed before this body runs, so the directory exists when
  // the class is graded. Each test that makes this struct grades the class anew and shares no
  // files.
  ClassOfThirteen() {
    GradeClass(dir, SourceFile("tests/e2e/grading/G.QUE"), 8,
               SourceFile("tests/e2e/grading/G.TXT"), "7,RMW\n12,6:1\n10,13\n\n");
  }
  ScratchDir dir;
};

// The figures hang together: 7 graded and 2 + 4 not graded make the 13 read, the root of 18.62 is
// 4.31, and the median is the fourth of the seven sorted scores, 4.
TEST(ReportTool, SummaryOfARealClass) {
  SKIP_WITHOUT_POPPLER();
  ClassOfThirteen c;
  Lines text = Report(c.dir);
  // Mean 31/7; deviations squared sum to 111.71, / 6 = 18.62; sorted -1 1 2 4 5 9 11.
  for (const char* line : {
           "Results report: G",
           "1 Summary",
           "Sheets read 13",
           "Sheets graded 7",
           "Sheets not graded 6 2 code not produced, 4 same code (listed in section 5)",
           "Maximum score 13",
           "Mean score 4.43",
           "Standard deviation 4.31 of the graded sheets' scores (n - 1)",
           "Median score 4",
           "Lowest and highest score -1 and 11",
           "KR-20 1.00 excellent, as the listing computes it",
           "Cronbach's alpha 0.79 acceptable, of the item scores of the 7 questions every graded "
           "sheet carried",
           "Flagged pairs 2 1 by identical marks, 1 by identical wrong answers (section 5)",
           "Questions to look at 2 of 11 by their verdict or a negative point-biserial (first in "
           "section 4)",
       })
    EXPECT_TRUE(Has(text, line)) << line;
  EXPECT_NE(IndexOf(text, "Reliability bands of KR-20 and alpha: 0.90 and above excellent"),
            text.size());
  // Of the seven scores only -1 is negative, hence one score and the singular wording.
  EXPECT_NE(IndexOf(text, "1 score is below 0 (right minus wrong)"), text.size());
  for (const char* heading : {"2 Score distribution", "3 Item map", "4 Questions",
                              "5 Flagged pairs and sheets not graded"})
    EXPECT_TRUE(Has(text, heading)) << heading;
  ExpectNoUndefinedFigure(text);
}

TEST(ReportTool, EveryQuestionPairAndUngradedSheet) {
  SKIP_WITHOUT_POPPLER();
  ClassOfThirteen c;
  Lines text = Report(c.dir);
  // The expected lines are built from the item file this run wrote, so the report is held to the
  // grading run's own figures.
  ExpectEveryQuestion(text, ReadFile(c.dir / "G-ITEMS.CSV"));
  // Questions 5 (key 7, negative point-biserial) and 8 (CHECK ANSWER) come first.
  std::size_t look = IndexOf(text, "To look at: 2 questions"), others = IndexOf(text, "The others: 9 questions");
  // If the first heading is missing, `look` is text.size() and cannot be below `others`, so the
  // test stops before the order of the lines is judged.
  ASSERT_LT(look, others);
  EXPECT_LT(IndexOf(text, "5 any 100 0 -0.08"), others);
  EXPECT_LT(IndexOf(text, "8 2 66 0 -0.99"), others);
  EXPECT_GT(IndexOf(text, "1 2 57 100"), others);
  // A pair's line gives the check, then record, student number and name of each sheet, then count,
  // threshold and questions compared: 9 agreeing marks against a threshold of 8, over 9 questions.
  for (const char* line : {
           "same marks 2 100200302 BROWN TOM 8 100200308 BROWNE TINA 9 8 9",
           "same wrong answers 4 123450000 GARCIA MARIA 10 42 CHEN WEI 7 7 8",
           "100200306 ADAMS JOHN 1 1 21011 3126 code not produced",
           "100200302 BROWN TOM 15 2 21111 1 same code",
           "100200309 MACDONALDSONJR 1 1 -11 3126 code not produced",
       })
    EXPECT_TRUE(Has(text, line)) << line;
}

TEST(ReportTool, PaperAndTheSameBytesAgain) {
  SKIP_WITHOUT_POPPLER();
  ClassOfThirteen c;
  Report(c.dir);
  // The bytes are kept now because each later run writes to the same file name.
  const std::string letter = ReadFile(c.dir / "G-REPORT.pdf");
  pdf::testing::PdfInfo info = pdf::testing::ReadPdfInfo(c.dir / "G-REPORT.pdf");
  ASSERT_GE(info.pages, 3) << info.text;
  // Sizes are in points, 72 to the inch: letter is 8.5 by 11 inches, so 612 by 792.
  for (const auto& size : info.sizes) EXPECT_EQ(size, (pdf::testing::PageSize{612, 792}));
  Report(c.dir);
  // This holds only while nothing that changes between runs, such as the time of writing, gets
  // into the PDF.
  EXPECT_EQ(ReadFile(c.dir / "G-REPORT.pdf"), letter) << "the same files give the same bytes";
  Report(c.dir, {"--paper", "a4", "G"});
  info = pdf::testing::ReadPdfInfo(c.dir / "G-REPORT.pdf");
  // A4 is 210 by 297 mm: 210 / 25.4 * 72 = 595.276 and 297 / 25.4 * 72 = 841.89.
  for (const auto& size : info.sizes) EXPECT_EQ(size, (pdf::testing::PageSize{595.276, 841.89}));
}

TEST(ReportTool, TheDemonstrationClass) {
  SKIP_WITHOUT_POPPLER();
  ScratchDir dir;
  WriteFile(dir / "PHYS1.QUE", SourceFile("examples/PHYS1.QUE"));
  // The order matters: the proof run comes before the exam run, as in GradeClass.
  for (const char* keys : {"examples/demo-proof.keys", "examples/demo-exam.keys"})
    ASSERT_EQ(RunProgramIn(dir.path(), {"PHYS1.QUE"}, SourceFile(keys)).status, 0);
  WriteFile(dir / "PHYS1.TXT", SourceFile("examples/PHYS1.TXT"));
  ASSERT_EQ(RunProgramIn(dir.path(), {"PHYS1.QUE"}, SourceFile("examples/demo-grade.keys")).status, 0);
  // The run is named by its listing file here, and the report still takes the name without the
  // ending. Report() cannot be used, as it reads G-REPORT.pdf.
  pdf::testing::CommandResult r =
      pdf::testing::RunCommand({MCEXAM_REPORT_BINARY, "PHYS1.GRA"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "mcexam-report: PHYS1-REPORT.pdf: 4 pages, letter\n");
  Lines text = ReportText(dir / "PHYS1-REPORT.pdf");
  ExpectEveryQuestion(text, ReadFile(dir / "PHYS1-ITEMS.CSV"));
  EXPECT_TRUE(Has(text, "Cronbach's alpha 0.76 acceptable, of the item scores of the 18 questions "
                        "every graded sheet carried"));
  // No pair flagged, every sheet graded.
  EXPECT_TRUE(Has(text, "Flagged pairs 0 no pair of sheets agreed more often than chance allows"));
  EXPECT_NE(IndexOf(text, "No pair of sheets was flagged by either check"), text.size());
  EXPECT_TRUE(Has(text, "Every sheet read was graded."));
  ExpectNoUndefinedFigure(text);
}

// Classes of which little can be said: a report all the same, with no undefined figure.
TEST(ReportTool, ClassesWhereLittleCanBeSaid) {
  SKIP_WITHOUT_POPPLER();
  const std::string bank = SourceFile("tests/e2e/grading/G.QUE");
  auto blank_sheet = [](const std::string& name, const std::string& code) {
    return mcexam::testing::TextSheetRecord(name, "100200300", "1", " 1", code, "") + "\r\n";
  };
  std::string invalid = bank;  // every key 6
  // `at` is the newline before "AA ", a match of four characters, so at + 4 is the key itself:
  // "\nAA 3" becomes "\nAA 6". The length does not change, so the search can go on from there.
  for (std::size_t at = 0; (at = invalid.find("\nAA ", at)) != std::string::npos; at += 4)
    invalid[at + 4] = '6';
  std::string first_sheet = SourceFile("tests/e2e/grading/G.TXT");
  // The + 1 keeps the line feed, so the single sheet is still a complete line.
  first_sheet = first_sheet.substr(0, first_sheet.find('\n') + 1);
  // In the second case three sheets with 2 marks each have mean 6 / 3 = 2.00 and no deviation, and
  // three sheets make three pairs. In the third no question is judged, and a question without a
  // verdict does not count as one to look at.
  struct Case {
    const char* what;
    std::string bank, sheets, keys;
    std::vector<std::string> lines;
  } cases[] = {
      {"one sheet", bank, first_sheet, "\n-1\n",
       {"Sheets graded 1", "Standard deviation n/a not defined for fewer than two sheets",
        "Median score 8", "Cronbach's alpha n/a not defined for fewer than two sheets", "Every sheet read was graded."}},
      // Blank sheets on three versions: 2 each (the key-0 and key-7 questions), and
      // identical marks, flagged.
      {"all scores equal", bank,
       blank_sheet("A", "21111") + blank_sheet("B", "31111") + blank_sheet("C", "41111"), "\n",
       {"Mean score 2.00", "Standard deviation 0.00 of the graded sheets' scores (n - 1)",
        "Lowest and highest score 2 and 2", "Flagged pairs 3 3 by identical marks, 0 by "
        "identical wrong answers (section 5)", "Cronbach's alpha n/a not defined: the scores over "
        "the 7 questions do not vary"}},
      {"every key invalid", invalid, SourceFile("tests/e2e/grading/G.TXT"), "10,13\n\n",
       {"Maximum score 0", "Mean score 0.00", "Questions to look at 0 of 11 by their verdict or "
        "a negative point-biserial (first in section 4)", "Cronbach's alpha n/a not defined: 0 questions "
        "every graded sheet carried",
        "To look at: none", "The others: 11 questions"}},
  };
  for (const Case& c : cases) {
    // The helpers are shared by the cases, so a failure inside them would not otherwise say which
    // class it belongs to.
    SCOPED_TRACE(c.what);
    // A new directory for each case, since every class is called G and would find the files of the
    // one before.
    ScratchDir dir;
    GradeClass(dir, c.bank, 8, c.sheets, c.keys);
    Lines text = Report(dir);
    for (const std::string& line : c.lines) EXPECT_TRUE(Has(text, line)) << line;
    ExpectEveryQuestion(text, ReadFile(dir / "G-ITEMS.CSV"));
    ExpectNoUndefinedFigure(text);
  }
}

// ---- The command in-process, on the hand-made files of a small run -----------------

struct Outcome {
  int status;
  std::string out, err;
};

// Calls the command's function directly and catches both streams, so tests that use only this need
// neither the built program nor pdftotext.
Outcome Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = RunReportTool(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(ReportTool, NamesOfTheRunAndTheReport) {
  ScratchDir dir;
  testing::WriteRun(dir.path(), "X", testing::SmallRun());
  const std::string base = (dir / "X").string();
  for (const std::string& name : {base, base + ".GRA", base + ".CSV"}) {
    // The three names lead to the same report, so the old one is removed first; otherwise a name
    // that wrote nothing would pass on the file of the round before.
    fs::remove(dir / "X-REPORT.pdf");
    Outcome o = Tool({name});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "mcexam-report: " + base + "-REPORT.pdf: 3 pages, letter\n");
    EXPECT_TRUE(ReadFile(dir / "X-REPORT.pdf").starts_with("%PDF-1."));
  }
  // The options may stand before the run's name, and the paper size may be joined with an equals
  // sign.
  Outcome o = Tool({"-o", (dir / "other.pdf").string(), "--paper=a4", base});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "mcexam-report: " + (dir / "other.pdf").string() + ": 3 pages, A4\n");
  // The ending is taken off in lower case too.
  EXPECT_EQ(BaseName("PHYS1.gra"), "PHYS1");
  EXPECT_EQ(BaseName("PHYS1"), "PHYS1");
  EXPECT_EQ(DefaultReportName("dir/PHYS1"), "dir/PHYS1-REPORT.pdf");
  // Nothing but the run's files and the reports in the directory: no temporary file left.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
  // Four files of the run, X-REPORT.pdf and other.pdf.
  EXPECT_EQ(files, 6);
}

TEST(ReportTool, TheFirstPairsOfVeryMany) {
  SKIP_WITHOUT_POPPLER();
  ScratchDir dir;
  auto run = testing::SmallRun();
  // The second record is i + 2, so each pair can be told from the others: the 500th, i = 499, has
  // record 501, and the first one left out has 502. The two checks at the end test the limit on
  // both sides.
  for (int i = 0; i < 2000; ++i)
    run["-PAIRS.CSV"] += "same marks,1,101,A,21111," + std::to_string(i + 2) + ",102,B,31111,2,2,2\r\n";
  testing::WriteRun(dir.path(), "G", run);
  Lines text = Report(dir);
  EXPECT_TRUE(Has(text, "Flagged pairs 2000 2000 by identical marks, 0 by identical wrong answers "
                        "(section 5)"));
  EXPECT_TRUE(Has(text, "The first 500 of the 2000 flagged pairs are listed; G-PAIRS.CSV holds "
                        "them all."));
  EXPECT_TRUE(Has(text, "same marks 1 101 A 501 102 B 2 2 2"));
  EXPECT_FALSE(Has(text, "same marks 1 101 A 502 102 B 2 2 2"));
}

// An option that needs a value is also tried as the last argument, where there is none to take.
TEST(ReportTool, CommandLinesThatAreNotACommand) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "NO GRADING RUN NAMED"},
      {{"A", "B"}, "MORE THAN ONE GRADING RUN NAMED"},
      {{"A", "--paper"}, "--paper NEEDS A PAPER SIZE, letter OR a4"},
      {{"A", "--paper", "legal"}, "UNKNOWN PAPER SIZE \"legal\", USE letter OR a4"},
      {{"A", "-o"}, "-o NEEDS THE NAME OF THE PDF"},
      {{"A", "--colour"}, "UNKNOWN OPTION --colour"},
  };
  for (const Case& c : cases) {
    Outcome o = Tool(c.args);
    EXPECT_EQ(o.status, 1);
    // Only the start of the usage text is compared, after the exact message.
    EXPECT_TRUE(o.err.starts_with("mcexam-report: " + c.message + "\nusage: mcexam-report NAME"))
        << o.err;
  }
  // Help that was asked for is no error: it goes to the output stream with status 0.
  Outcome help = Tool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: mcexam-report NAME [--paper letter|a4] [-o OUT.pdf]"));
}

TEST(ReportTool, BadFilesLeaveTheOldReportAlone) {
  ScratchDir dir;
  auto run = testing::SmallRun();
  run["-ITEMS.CSV"].replace(run["-ITEMS.CSV"].find("0.5000"), 6, "half");
  testing::WriteRun(dir.path(), "X", run);
  WriteFile(dir / "X-REPORT.pdf", "the report of last week");
  Outcome o = Tool({(dir / "X").string()});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "mcexam-report: FILE " + (dir / "X-ITEMS.CSV").string() +
                       ", LINE 3: \"half\" IN COLUMN \"p\" IS NOT A NUMBER\n");
  EXPECT_EQ(o.out, "");
  // The input is rejected before the report's file is touched, so a failed run costs the user
  // nothing already there.
  EXPECT_EQ(ReadFile(dir / "X-REPORT.pdf"), "the report of last week");

  // A report that cannot be written: its directory does not exist.
  testing::WriteRun(dir.path(), "X", testing::SmallRun());
  // Only the last directory of the path is missing, and the run's files are good again, so the
  // failure can come only from the writing.
  const std::string nowhere = (dir / "no such dir" / "R.pdf").string();
  o = Tool({(dir / "X").string(), "-o", nowhere});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "mcexam-report: CANNOT WRITE THE REPORT " + nowhere +
                       ": NO SUCH FILE OR DIRECTORY\n");
}

}  // namespace
}  // namespace mcexam::report
