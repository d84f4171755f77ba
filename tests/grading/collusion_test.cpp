#include "grading/collusion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "grading/grading_fixture.h"
#include "test_support.h"

namespace mcexam {
namespace {

using testing::Lines;

TEST(CriticalMatchCount, WorkedThresholds) {
  EXPECT_EQ(CriticalMatchCount(40, 4950, 0.2f, 1.0f), 22);
  EXPECT_EQ(CriticalMatchCount(40, 4950, 1.0f / 6.0f, 1.0f), 20);
  EXPECT_EQ(CriticalMatchCount(20, 435, 0.2f, 1.0f), 13);
  EXPECT_EQ(CriticalMatchCount(10, 1, 0.2f, 1.0f), 6);
  // No question compared: threshold 1, so a pair agreeing nowhere is never reported.
  EXPECT_EQ(CriticalMatchCount(0, 4950, 1.0f / 6.0f, 1.0f), 1);
}

// Every threshold of the reference table: 0 to 74 questions, both chances of agreement,
// six numbers of pairs up to that of a full class.
TEST(CriticalMatchCount, MatchesTheReferenceTable) {
  std::ifstream in(std::string(MCEXAM_VECTORS_DIR) + "/critical-match-count.txt");
  ASSERT_TRUE(in) << "missing vector file";
  const int pairs[] = {1, 435, 4950, 19900, 124750, 4878126};
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string chance;
    int n = 0;
    fields >> chance >> n;
    float p = chance == "0.2" ? 0.2f : 1.0f / 6.0f;
    for (int k : pairs) {
      int want = 0;
      fields >> want;
      EXPECT_EQ(CriticalMatchCount(n, k, p, 1.0f), want) << chance << " N=" << n << " pairs=" << k;
    }
    ++rows;
  }
  EXPECT_EQ(rows, 2 * 75);
}

// Ten questions on every version; two sheets as read.
struct MarksCheck : GradingFixture {
  MarksCheck() : GradingFixture(10) {}
};

TEST(CheckMatchingMarks, TwoSheetsReportedFromSixEqualMarks) {
  struct Case {
    const char* second;
    bool reported;
  };
  // Against 1234512345: six equal marks reach the threshold of 6, five do not.
  for (const Case& c : std::vector<Case>{{"1234519999", true}, {"1234599999", false}}) {
    MarksCheck f;
    f.AddSheet("A", 21111, "1234512345");
    f.AddSheet("B", 31111, c.second);
    CheckMatchingMarks(f.run->rec, f.run->tab, f.run->sheets, f.run->grade, [] { return 1; });
    EXPECT_EQ(f.run->grade.NPAIR, 1);
    auto out = Lines(f.file("X.OUT"));
    if (c.reported) {
      EXPECT_EQ(out, std::vector<std::string>{
                         " RECORDS   1 AND   2 HAVE  6 ANSWER SHEET MARKS THE SAME"});
      EXPECT_EQ(Lines(f.screen.str()), std::vector<std::string>{FormatI(6, 12) + FormatI(6, 12)});
    } else {
      EXPECT_EQ(out, std::vector<std::string>{
                         " NO SIGNIFICANT CORRELATIONS AMONG ANSWER SHEET MARKS"});
      EXPECT_EQ(f.screen.str(), "");
    }
  }
}

TEST(CheckMatchingMarks, BlankSheetsAgreeEverywhere) {
  MarksCheck f;
  f.AddSheet("A", 21111, "");
  f.AddSheet("B", 31111, "");
  f.AddSheet("C", 41111, "1234512345");
  CheckMatchingMarks(f.run->rec, f.run->tab, f.run->sheets, f.run->grade,
                     [&] { return PairsOfOneSheet(f.run->rec); });
  EXPECT_EQ(f.run->grade.NPAIR, 3);
  EXPECT_EQ(Lines(f.file("X.OUT")),
            std::vector<std::string>{" RECORDS   1 AND   2 HAVE 10 ANSWER SHEET MARKS THE SAME"});
}

TEST(CheckMatchingMarks, NoSheets) {
  MarksCheck f;
  CheckMatchingMarks(f.run->rec, f.run->tab, f.run->sheets, f.run->grade,
                     [&] { return PairsOfOneSheet(f.run->rec); });
  EXPECT_EQ(f.run->grade.NPAIR, 0);
  EXPECT_EQ(Lines(f.file("X.OUT")),
            std::vector<std::string>{" NO SIGNIFICANT CORRELATIONS AMONG ANSWER SHEET MARKS"});
}

TEST(CheckMatchingMarks, OneSheetAsksWhetherToGoOn) {
  const std::vector<std::string> question{
      " There seems to be only one test", " Please enter the number of tests produced",
      " on the menu page", " enter a -1 to grade this exam or 1 to stop"};
  struct Case {
    const char* keyboard;
    int status;  // -1: grading goes on
  };
  for (const Case& c : std::vector<Case>{{"-1\n", -1},
                                         {"1\n", exit_status::kOk},
                                         {"0\n", exit_status::kOk},
                                         {"STOP\n", exit_status::kOk},
                                         {"", exit_status::kRecordError}}) {
    MarksCheck f;
    f.keyboard.str(c.keyboard);
    f.AddSheet("A", 21111, "1234512345");
    EXPECT_EQ(testing::EndStatus([&] {
                CheckMatchingMarks(f.run->rec, f.run->tab, f.run->sheets, f.run->grade,
                                   [&] { return PairsOfOneSheet(f.run->rec); });
              }),
              c.status)
        << c.keyboard;
    auto screen = Lines(f.screen.str());
    ASSERT_GE(screen.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(screen.begin(), screen.begin() + 4), question);
    if (c.status == -1) {
      EXPECT_EQ(f.run->grade.NPAIR, 1);
      EXPECT_EQ(Lines(f.file("X.OUT")),
                std::vector<std::string>{" NO SIGNIFICANT CORRELATIONS AMONG ANSWER SHEET MARKS"});
    }
  }
  // The check itself needs no keyboard: the question is whatever the caller passes in.
  MarksCheck quiet;
  quiet.AddSheet("A", 21111, "1234512345");
  int asked = 0;
  CheckMatchingMarks(quiet.run->rec, quiet.run->tab, quiet.run->sheets, quiet.run->grade, [&] {
    ++asked;
    return 1;
  });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(quiet.run->grade.NPAIR, 1);
  EXPECT_EQ(quiet.screen.str(), "");
}

// The wrong-answer check works on graded sheets in bank order.
struct WrongCheck : GradingFixture {
  WrongCheck() : GradingFixture(10) {
    // Keys 1 2 3 4 5 1 2 3 4 5 in bank order.
    for (int q = 1; q <= 10; ++q) run->tab.RANS(q) = (q - 1) % 5 + 1;
  }
  // A graded sheet with these answers in bank order.
  void Graded(const std::string& bank_answers) {
    int r = AddSheet("S", 21111, bank_answers);
    SetBankAnswers(r, bank_answers);
    run->sheets.STATUS(r) = SheetStatus::Graded;
    run->sheets.ISCORE(r) = 0;
  }
  std::vector<std::string> check(int pairs) {
    run->grade.NPAIR = pairs;
    CheckMatchingWrongAnswers(run->rec, run->tab, run->sheets, run->grade, 10);
    return Lines(file("X.OUT"));
  }
};

TEST(CheckMatchingWrongAnswers, CountsOnlyQuestionsBothAnsweredAndNotBothRight) {
  WrongCheck f;
  // Questions 1-5 both right (not compared), 6 both blank, 7 one "not on the sheet", 8 one
  // right and one wrong (compared, no agreement), 9 and 10 the same wrong answers.
  f.Graded("1234501311");
  f.Graded("1234509511");
  // Three compared questions, two agreements; threshold for 3 questions and one pair is 3.
  EXPECT_EQ(f.check(1), std::vector<std::string>{
                            " NO SIGNIFICANT CORRELATIONS AMONG THE WRONG MASTER EXAM ANSWERS"});
}

// The smallest count reported: one pair, three questions compared, all three the same.
TEST(CheckMatchingWrongAnswers, ThreeOfThreeForOnePair) {
  EXPECT_EQ(CriticalMatchCount(2, 1, 1.0f / 6.0f, 1.0f), 3);
  EXPECT_EQ(CriticalMatchCount(3, 1, 1.0f / 6.0f, 1.0f), 3);
  WrongCheck f;
  f.Graded("2340000000");
  f.Graded("2340000000");
  EXPECT_EQ(f.check(1),
            std::vector<std::string>{
                "1RECORDS   1 AND   2HAVE THE SAME WRONG MASTER EXAM ANSWERS  3 TIMES OUT OF  3 "
                "QUESTIONS"});
}

TEST(CheckMatchingWrongAnswers, ReportsEachPairOnANewPage) {
  WrongCheck f;
  f.Graded("5555555555");
  f.Graded("5555555555");
  f.Graded("1234512345");  // all right: compares nothing with anyone
  int r = f.AddSheet("U", 31111, "5555555555");
  f.run->sheets.STATUS(r) = SheetStatus::SameCode;  // an ungraded sheet takes no part
  f.run->sheets.ISCORE(r) = kNotGraded;
  // Questions 5 and 10 are right on both of the first two sheets: 8 compared, 8 agreeing.
  EXPECT_EQ(CriticalMatchCount(8, 6, 1.0f / 6.0f, 1.0f), 6);
  EXPECT_EQ(f.check(6),
            std::vector<std::string>{
                "1RECORDS   1 AND   2HAVE THE SAME WRONG MASTER EXAM ANSWERS  8 TIMES OUT OF  8 "
                "QUESTIONS"});
}

}  // namespace
}  // namespace mcexam

namespace mcexam {
namespace {

// The checks against plain loops that follow the rules mark by mark, over classes where some
// sheets copy others: the same reports in the same order.
TEST(CollusionChecks, SameReportsAsThePlainLoops) {
  std::mt19937 gen(7);
  for (int round = 0; round < 6; ++round) {
    const int nq = 74 - 7 * round, nqe = nq - round;
    const int sheets = 40 + 10 * round;
    GradingFixture f(nq, nqe);
    for (int q = 1; q <= nq; ++q) f.run->tab.RANS(q) = static_cast<int>(gen() % 8);
    std::vector<std::string> marks;
    for (int r = 0; r < sheets; ++r) {
      std::string m;
      if (r > 0 && gen() % 3 == 0) {
        // A copy with some marks changed: pairs agree at every level around the thresholds.
        m = marks[gen() % marks.size()];
        int changes = static_cast<int>(gen() % (m.size() / 2));
        for (int k = 0; k < changes; ++k) m[gen() % m.size()] = static_cast<char>('0' + gen() % 10);
      } else {
        for (int k = 0; k < nq; ++k) m += static_cast<char>('0' + gen() % 10);
      }
      marks.push_back(m);
      int s = f.AddSheet("S", 21111, m);
      f.SetBankAnswers(s, m);  // the same marks read and in bank order
      f.run->sheets.STATUS(s) = gen() % 5 ? SheetStatus::Graded : SheetStatus::NotProduced;
    }
    CheckMatchingMarks(f.run->rec, f.run->tab, f.run->sheets, f.run->grade, [] { return 1; });
    CheckMatchingWrongAnswers(f.run->rec, f.run->tab, f.run->sheets, f.run->grade, nq);

    std::vector<std::string> want;
    const int pairs = sheets * (sheets - 1) / 2;
    int m = CriticalMatchCount(nqe, pairs, 0.2f, 1.0f);
    for (int i = 0; i < sheets; ++i)
      for (int j = i + 1; j < sheets; ++j) {
        int same = 0;
        for (int k = 0; k < nqe; ++k) same += marks[i][k] == marks[j][k];
        if (same >= m)
          want.push_back(" RECORDS " + FormatI(i + 1, 3) + " AND " + FormatI(j + 1, 3) + " HAVE " +
                         FormatI(same, 2) + " ANSWER SHEET MARKS THE SAME");
      }
    if (want.empty()) want.push_back(" NO SIGNIFICANT CORRELATIONS AMONG ANSWER SHEET MARKS");
    std::size_t first_check = want.size();
    for (int i = 0; i < sheets; ++i)
      for (int j = i + 1; j < sheets; ++j) {
        const SheetTable& s = f.run->sheets;
        if (s.STATUS(i + 1) != SheetStatus::Graded || s.STATUS(j + 1) != SheetStatus::Graded)
          continue;
        int compared = 0, agreed = 0;
        for (int k = 0; k < nq; ++k) {
          int a = marks[i][k] - '0', b = marks[j][k] - '0', key = f.run->tab.RANS(k + 1);
          if (a == 0 || a == 9 || b == 0 || b == 9 || (a == key && b == key)) continue;
          ++compared;
          agreed += a == b;
        }
        if (agreed >= CriticalMatchCount(compared, pairs, 1.0f / 6.0f, 1.0f))
          want.push_back("1RECORDS " + FormatI(i + 1, 3) + " AND " + FormatI(j + 1, 3) +
                         "HAVE THE SAME WRONG MASTER EXAM ANSWERS " + FormatI(agreed, 2) +
                         " TIMES OUT OF " + FormatI(compared, 2) + " QUESTIONS");
      }
    if (want.size() == first_check)
      want.push_back(" NO SIGNIFICANT CORRELATIONS AMONG THE WRONG MASTER EXAM ANSWERS");
    EXPECT_EQ(Lines(f.file("X.OUT")), want) << "round " << round;
    EXPECT_GT(want.size(), 4u) << "round " << round << ": some pairs are reported";
  }
}

}  // namespace
}  // namespace mcexam
