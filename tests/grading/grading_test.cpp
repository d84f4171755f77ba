#include "grading/grading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exam/exam_printing.h"
#include "grading/grading_fixture.h"
#include "test_support.h"
#include "versions/random.h"

namespace mcexam {
namespace {

using testing::Lines;

// Six questions: 3 continues 2; 5 and 6 are the two groups of type 1, so a version prints
// five. Keys 2, 0 (no option right), 7 (every answer counts), 6 (invalid), 5 and 1.
const std::vector<std::string> kBank = {
    "                    GRADING TEST",
    "QQ QUESTION ONE",
    "AA 2 (1) ONE-A (2) ONE-B (3) ONE-C (4) ONE-D (5) ONE-E",
    "QQ QUESTION TWO",
    "AA 0 (1) TWO-A (2) TWO-B (3) TWO-C (4) TWO-D (5) TWO-E",
    "CQ QUESTION THREE",
    "AA 7 (1) THR-A (2) THR-B (3) THR-C (4) THR-D (5) THR-E",
    "QQ QUESTION FOUR",
    "AA 6 (1) FOU-A (2) FOU-B (3) FOU-C (4) FOU-D (5) FOU-E",
    "RQ1 QUESTION FIVE",
    "AA 5 (1) FIV-A (2) FIV-B (3) FIV-C (4) FIV-D (5) FIV-E",
    "RQ1 QUESTION SIX",
    "AA 1 (1) SIX-A (2) SIX-B (3) SIX-C (4) SIX-D (5) SIX-E",
};

// The answer-key records an exam job prints for NV versions of kBank with seeds 19999/9999.
std::vector<std::string> PrintedKeys(int NV) {
  GradingFixture f(6);
  f.LoadBank(kBank);
  RanSet(f.run->rng, 19999, 9999);
  f.run->tab.JMODE = JobMode::Exams;
  PrintExams(*f.run, NV, 6);
  auto keys = Lines(f.file("X.ANS"));
  return std::vector<std::string>(keys.begin() + 1, keys.end());  // without the heading
}

struct Grading : GradingFixture {
  Grading() : GradingFixture(6) {
    LoadBank(kBank);
    RanSet(run->rng, 19999, 9999);
  }
  std::vector<std::string> grade(int NEXAM) {
    OrderSheets();
    GradeSheets(run->rec, run->rng, run->tab, run->ver, run->sheets, run->grade, NEXAM, 6);
    return Lines(file("X.OUT"));
  }
};

// The promise of the program: the version graded under an exam code is the version printed
// under it. A sheet marked with a printed key scores everything a student can score.
TEST(GradeSheets, EachSheetIsGradedAgainstThePrintedVersion) {
  std::vector<std::string> keys = PrintedKeys(4);
  ASSERT_EQ(keys.size(), 4u);
  Grading g;
  for (const std::string& k : keys) g.AddSheet("S", std::stoi(k.substr(7, 5)), k.substr(14, 5));
  auto out = g.grade(4);
  ASSERT_EQ(out.size(), 6u);
  for (int v = 1; v <= 4; ++v) {
    const std::string& key = keys[static_cast<std::size_t>(v - 1)];
    const std::string& line = out[static_cast<std::size_t>(v + 1)];
    EXPECT_EQ(line.substr(0, 12), FormatI(v, 6) + " " + key.substr(7, 5));
    // The key file shows 0 for the invalid question 4 where the correct-answer table shows 6.
    std::string table = line.substr(17, 5);
    for (char& c : table)
      if (c == '6') c = '0';
    EXPECT_EQ(table, key.substr(14, 5)) << "version " << v;
    // Questions 1, 2 (left blank as its key of 0 says), 3 (key 7) and the group question
    // are right; the invalid question 4 does not count.
    EXPECT_EQ(g.run->sheets.ISCORE(v), 4) << "version " << v;
  }
  EXPECT_EQ(g.run->grade.NGR, 4);
}

TEST(GradeSheets, SheetsThatCannotBeGradedAndVersionsNoSheetUses) {
  Grading g;
  // Exam numbers 2, 2, 2 (three on one exam), 4 four times, 3126 (a code beginning with a
  // blank), 0 and 9 (neither produced).
  for (int code : {31111, 31111, 31111, 51111, 51111, 51111, 51111, -11, 11111, 52111})
    g.AddSheet("S", code, "12345");
  auto out = g.grade(6);
  EXPECT_EQ(out[0], "1 THE CORRECT ANSWERS TO THE EXAMS");
  EXPECT_EQ(out[1], " EXAM# CODE     CORRECT ANSWERS ON STUDENT EXAM SHEET");
  // Sheets in exam-number order: versions are generated up to a sheet's exam when it is
  // graded, and the rest after the last sheet.
  const std::vector<std::string> want = {
      " THE EXAM CODE IN RECORD   9  11111 CORRESPONDS TO EXAM    0 WHICH WAS NOT PRODUCED",
      " SAME EXAM CODES IN RECORDS   1 AND   2    3111131111 BOTH CORRESPOND TO EXAM   2",
      "     1 21111", "     2 31111",
      // Sheets of one exam stand as the key ordering places equal keys: 4, 7, 6, 5.
      " SAME EXAM CODES IN RECORDS   4 AND   7    5111151111 BOTH CORRESPOND TO EXAM   4",
      " SAME EXAM CODES IN RECORDS   6 AND   5    5111151111 BOTH CORRESPOND TO EXAM   4",
      " THE EXAM CODE IN RECORD  10  52111 CORRESPONDS TO EXAM    9 WHICH WAS NOT PRODUCED",
      " THE EXAM CODE IN RECORD   8    -11 CORRESPONDS TO EXAM 3126 WHICH WAS NOT PRODUCED",
      "     3 41111", "     4 51111", "     5 12111", "     6 22111"};
  ASSERT_EQ(out.size(), want.size() + 2);
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(out[i + 2].substr(0, want[i].size()), want[i]);
  const SheetTable& s = g.run->sheets;
  // Of three on one exam the third is graded; of four, none.
  using St = SheetStatus;
  std::vector<St> status;
  for (int r = 1; r <= s.NSTUD; ++r) status.push_back(s.STATUS(r));
  EXPECT_EQ(status, (std::vector<St>{St::SameCode, St::SameCode, St::Graded, St::SameCode,
                                     St::SameCode, St::SameCode, St::SameCode, St::NotProduced,
                                     St::NotProduced, St::NotProduced}));
  for (int r : {1, 2, 4, 8, 9, 10}) EXPECT_EQ(s.ISCORE(r), kNotGraded) << r;
  EXPECT_EQ(g.run->grade.NGR, 1);
}

TEST(GradeSheets, NoSheetsStillListEveryVersion) {
  Grading g;
  auto out = g.grade(3);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[2].substr(0, 12), "     1 21111");
  EXPECT_EQ(out[4].substr(0, 12), "     3 41111");
  EXPECT_EQ(g.run->grade.NGR, 0);
}

// Scoring against a version set by hand: questions in bank order, options unshuffled except
// where a case says otherwise.
struct Scoring : GradingFixture {
  explicit Scoring(int nq, int nqe = -1) : GradingFixture(nq, nqe) {
    for (int q = 1; q <= nq; ++q) {
      run->ver.QV(q) = q;
      for (int k = 1; k <= kOptions; ++k) run->ver.AV(k, q) = k;
    }
  }
  int score(const std::string& marks) {
    int r = AddSheet("S", 21111, marks);
    GradeSheet(run->tab, run->ver, run->sheets, run->grade, r, NQ);
    return run->sheets.ISCORE(r);
  }
};

TEST(GradeSheet, ScoringRules) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::vector<float> weights;
    bool rmw;
    const char* marks;
    int score;
  };
  const std::vector<Case> cases = {
      {"key 0: a blank is right", {0, 0}, {1, 1}, true, "03", 1},
      {"key 0: a mark is not wrong", {0, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, true, "51222", 1},
      {"key 7: any answer counts, a blank too", {7, 7, 7}, {1, 2, 1}, false, "907", 3},
      {"key 6: nothing counts", {6, 1}, {5, 1}, true, "11", 1},
      {"3 right, 5 wrong under RMW",
       {1, 1, 1, 1, 1, 1, 1, 1},
       {1, 1, 1, 1, 1, 1, 1, 1},
       true,
       "11122222",
       2},
      {"0 right, 8 wrong under RMW",
       {1, 1, 1, 1, 1, 1, 1, 1},
       {1, 1, 1, 1, 1, 1, 1, 1},
       true,
       "22222222",
       -2},
      {"multiple marks are wrong", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, true, "67861", 0},
      {"a blank is never wrong", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, true, "00000", 0},
      {"weights 0.5 and 1.0", {1, 1}, {0.5f, 1.0f}, false, "11", 2},
      {"weights 1000 do not wrap", std::vector<int>(74, 1), std::vector<float>(74, 1000.0f), false,
       "11111111111111111111111111111111111111111111111111111111111111111111111111", 74000},
  };
  for (const Case& c : cases) {
    int nq = static_cast<int>(c.keys.size());
    Scoring s(nq);
    s.run->tab.IRMW = c.rmw ? 1 : 0;
    for (int q = 1; q <= nq; ++q) {
      s.run->tab.RANS(q) = c.keys[static_cast<std::size_t>(q - 1)];
      s.run->tab.WT(q) = c.weights[static_cast<std::size_t>(q - 1)];
    }
    EXPECT_EQ(s.score(c.marks), c.score) << c.what;
  }
}

TEST(GradeSheet, SecondAnswersAndMarksOfNine) {
  Scoring s(4);
  s.run->tab.IRMW = 1;
  for (int q = 1; q <= 4; ++q) s.run->tab.RANS(q) = 1;
  s.run->tab.DRANS(2) = 3;
  s.run->tab.DRANS(3) = 0;  // a blank accepted as well
  EXPECT_EQ(s.score("1309"), 3);
  // Question 4 carried a 9: not on the sheet, neither counted nor wrong.
  EXPECT_EQ(s.run->grade.NGRAQ(4), 0);
  EXPECT_EQ(s.run->grade.NGRAQ(1), 1);
  EXPECT_EQ(s.run->grade.QSTAT(4, 2), 1) << "answer 3 to question 2";
  EXPECT_EQ(s.run->grade.QSTAT(1, 3), 1) << "a blank answer to question 3";
}

// Marks are taken back to bank order through the version: position j holds bank question
// QV(j), and a mark k is the bank option AV(k, q) printed as option k.
TEST(GradeSheet, AnswersAreKeptInBankOrderBesideTheMarksAsRead) {
  Scoring s(5, 4);
  int order[] = {3, 1, 5, 2, 4};  // position -> bank question; 4 is not printed
  for (int j = 1; j <= 5; ++j) s.run->ver.QV(j) = order[j - 1];
  int options[] = {5, 4, 3, 2, 1};  // question 1 prints its options reversed
  for (int k = 1; k <= 5; ++k) s.run->ver.AV(k, 1) = options[k - 1];
  for (int q = 1; q <= 5; ++q) s.run->tab.RANS(q) = 4;
  // Position 5 holds a mark, but the version prints four questions: question 4 was not
  // carried.
  int score = s.score("21705");
  const SheetTable& t = s.run->sheets;
  EXPECT_EQ(
      (std::vector<int>{t.BANS(1, 1), t.BANS(2, 1), t.BANS(3, 1), t.BANS(4, 1), t.BANS(5, 1)}),
      (std::vector<int>{5, 0, 2, kNotCarried, 7}));
  EXPECT_EQ(score, 0);
  EXPECT_EQ(s.run->grade.NGRAQ(4), 0);
  // The marks as read stay as they were.
  Table<std::int16_t, kMaxQuestions> read;
  UnpackAnswers(read, 5, t.ANS.column(1));
  EXPECT_EQ((std::vector<int>{read(1), read(2), read(3), read(4), read(5)}),
            (std::vector<int>{2, 1, 7, 0, 5}));
}

TEST(CorrectMarks, KeysWithoutARightOption) {
  Scoring s(4);
  s.run->tab.RANS(1) = 0;
  s.run->tab.RANS(2) = 6;
  s.run->tab.RANS(3) = 7;
  s.run->tab.RANS(4) = 2;
  s.run->ver.AV(1, 4) = 2;
  s.run->ver.AV(2, 4) = 1;
  Table<int, kMaxQuestions> marks;
  CorrectMarks(s.run->tab, s.run->ver, 4, marks);
  EXPECT_EQ((std::vector<int>{marks(1), marks(2), marks(3), marks(4)}),
            (std::vector<int>{0, 6, 7, 1}));
}

}  // namespace
}  // namespace mcexam
