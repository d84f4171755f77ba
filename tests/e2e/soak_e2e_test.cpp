// Whole-program soak at the limits, run in-process through the menu like an operator's
// runs: an exam run of 3124 versions of a 74-question bank, then a grading run of 3124
// sheets, one per version, with both collusion checks over all 4.9 million pairs. Under the
// sanitizers this is the run that must end without a single report.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "exam/physics74_bank.h"
#include "exam/question_bank.h"
#include "grading/grading.h"
#include "grading/sheet_records.h"
#include "tables/run.h"
#include "test_support.h"
#include "versions/exam_codes.h"
#include "versions/random.h"
#include "versions/version_order.h"

namespace mcexam {
namespace {

using testing::Lines;
using testing::ReadFile;
using testing::ScratchDir;

constexpr int kVersions = 3124;

// One whole run of the program on `dir` with the bank's name as its argument.
struct SoakRun {
  SoakRun(const ScratchDir& dir, const std::string& keyboard_text)
      : keyboard(keyboard_text),
        run(std::make_unique<Run>(
            keyboard, screen, dir.path(),
            [](const std::string&) -> std::optional<std::string> { return std::nullopt; },
            std::vector<std::string>{"mcexam", "P.QUE"})) {}
  std::istringstream keyboard;
  std::ostringstream screen;
  std::unique_ptr<Run> run;
};

// The key of version v as the answer-key file holds it: its number, its code and the
// correct marks of all NQ positions in groups of five, positions 51 on in a second line.
std::string KeyLines(int v, int code, const Table<int, kMaxQuestions>& correct, int NQ) {
  char head[32];
  std::snprintf(head, sizeof head, " %4d  %5d ", v, code);
  std::string line = head;
  for (int j = 1; j <= NQ; ++j) {
    if (j == 51) line += "\r\n" + std::string(13, ' ');
    if ((j - 1) % 5 == 0) line += ' ';
    line += static_cast<char>('0' + correct(j));
  }
  return line + "\r\n";
}

// One text-layout sheet of version v's student: the marks at positions 1..74, blank beyond.
std::string Sheet(int v, int code, const std::string& marks) {
  std::string name = "STUDENT " + std::string(1, static_cast<char>('A' + v % 26)) +
                     std::to_string(v * 7919 % 10000);
  return testing::TextSheetRecord(name, std::to_string(100000000 + v), std::to_string(v % 3 + 1),
                                  " 1", std::to_string(code), marks) +
         "\r\n";
}

// The first line where `got` and `want` differ, shown with both texts; empty when equal.
std::string FirstDifference(const std::vector<std::string>& got,
                            const std::vector<std::string>& want) {
  for (std::size_t i = 0; i < got.size() || i < want.size(); ++i) {
    const std::string a = i < got.size() ? got[i] : "(none)";
    const std::string b = i < want.size() ? want[i] : "(none)";
    if (a != b) return "line " + std::to_string(i + 1) + ": \"" + a + "\" instead of \"" + b + "\"";
  }
  return "";
}

TEST(SoakEndToEnd, LargestExamRunThenLargestGradingRun) {
  ScratchDir dir;
  testing::WriteFile(dir / "P.QUE", fingerprint::Physics74Bank());

  // The exam run: 3124 versions with the proposed seeds.
  {
    SoakRun exam(dir, "6,EXAM\n10,3124\n\n");
    ASSERT_EQ(RunProgram(*exam.run), exit_status::kOk) << exam.screen.str();
  }

  // Each version as grading rebuilds it, from a separate run on the same bank and seeds:
  // its key must be the one printed, and its student's sheet carries its correct marks,
  // on even versions with about one mark in four changed or left blank.
  std::string keys;
  std::string sheets;
  int NQE = 0;
  {
    SoakRun build(dir, "");
    mcexam::Run& run = *build.run;
    ASSERT_TRUE(run.rec.open(3, "P.QUE", OpenStatus::Old, true));
    LoadQuestionBank(run, fingerprint::kQuestions);
    NQE = run.tab.NQE;
    RanSet(run.rng, 19999, 9999);
    Table<int, kMaxQuestions> correct;
    std::uint32_t h = 12345;
    for (int v = 1; v <= kVersions; ++v) {
      MakeVersion(run.rng, run.tab, run.rec, run.ver, fingerprint::kQuestions, 1);
      CorrectMarks(run.tab, run.ver, fingerprint::kQuestions, correct);
      int number = v;
      int code = 0;
      ExamCode(number, code, 1);
      keys += KeyLines(v, code, correct, fingerprint::kQuestions);
      std::string marks(74, '0');
      for (int j = 1; j <= NQE; ++j) {
        h = h * 1103515245u + 12345u;
        int m = correct(j);
        if (v % 2 == 0 && (h >> 16) % 4 == 0) m = static_cast<int>((h >> 8) % 6);
        marks[static_cast<std::size_t>(j - 1)] = static_cast<char>('0' + m);
      }
      sheets += Sheet(v, code, marks);
    }
    run.rec.close_all();
  }
  ASSERT_EQ(NQE, 67);
  std::string answer_keys = ReadFile(dir / "P.ANS");
  std::size_t heading = answer_keys.find(" EXAM  EXAM  CORRECT ANSWERS ON STUDENT EXAM\r\n");
  ASSERT_NE(heading, std::string::npos);
  EXPECT_EQ(FirstDifference(Lines(answer_keys.substr(answer_keys.find("\r\n", heading) + 2)),
                            Lines(keys)),
            "");

  // The grading run the menu proposes after the exam run, on the class's text file.
  testing::WriteFile(dir / "P.TXT", sheets);
  SoakRun grading(dir, "\n");
  ASSERT_EQ(RunProgram(*grading.run), exit_status::kOk) << grading.screen.str();
  const mcexam::Run& run = *grading.run;
  ASSERT_EQ(run.sheets.NSTUD, kVersions);
  EXPECT_EQ(run.grade.NGR, kVersions);
  EXPECT_EQ(run.grade.NPAIR, kVersions * (kVersions - 1) / 2);
  int full_marks = 0;
  for (int r = 1; r <= kVersions; ++r) {
    if (r % 2 == 1) {
      EXPECT_EQ(run.sheets.ISCORE(r), NQE) << "sheet " << r;
      full_marks += run.sheets.ISCORE(r) == NQE;
    } else {
      EXPECT_GE(run.sheets.ISCORE(r), 0) << "sheet " << r;
      EXPECT_LT(run.sheets.ISCORE(r), NQE + 1) << "sheet " << r;
    }
  }
  EXPECT_EQ(full_marks, (kVersions + 1) / 2);
  // Every sheet in the grade file, then the average and the spread; both checks' verdicts.
  std::vector<std::string> grades = Lines(ReadFile(dir / "P.GRA"));
  ASSERT_EQ(grades.size(), static_cast<std::size_t>(kVersions + 2));
  EXPECT_NE(grades[kVersions].find("AVERAGE"), std::string::npos) << grades[kVersions];
  std::string listing = ReadFile(dir / "P.OUT");
  EXPECT_NE(listing.find(" NO SIGNIFICANT CORRELATIONS AMONG ANSWER SHEET MARKS"),
            std::string::npos);
  EXPECT_NE(listing.find("CORRELATIONS AMONG THE WRONG MASTER EXAM ANSWERS"), std::string::npos)
      << "the check on wrong answers did not run";
}

}  // namespace
}  // namespace mcexam
