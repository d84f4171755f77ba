/*
 * Checks the printed score lists, the grade file, the work file and the histogram, together with
 * the arithmetic behind them. The list tests put sheets straight into the run's tables, as if
 * grading had just ended, then call the writer and compare its files line by line. Order matters:
 * adding sheets raises the count of graded ones, OrderSheets then sorts them, and the writer comes
 * last. Average, bins and bars are also tested alone with tables of edge cases.
 */
#include "grading/score_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grading/grading_fixture.h"
#include "test_support.h"

namespace mcexam {
namespace {

using testing::Lines;

struct Lists : GradingFixture {
  explicit Lists(int nq = 5) : GradingFixture(nq) {}
  // A graded sheet (score given, its answers in bank order) or, with kNotGraded, one left
  // ungraded (its answers as read): the lists show each as grading left it.
  int Sheet(const std::string& name, int code, int score, int id = 0, int section = 0,
            const std::string& answers = "") {
    // Exactly one of the two calls gets the text: AddSheet for an ungraded sheet, SetBankAnswers
    // for a graded one. Giving it to both would hide a writer that prints the wrong set.
    int r = AddSheet(name, code, score != kNotGraded ? "" : answers, id, section);
    if (score != kNotGraded) SetBankAnswers(r, answers);
    run->sheets.ISCORE(r) = score;
    run->sheets.STATUS(r) = score != kNotGraded ? SheetStatus::Graded : SheetStatus::NotProduced;
    // NGR has to match the graded sheets: the writer prints it in the heading and ends the run
    // when it is 0.
    if (score != kNotGraded) ++run->grade.NGR;
    return r;
  }
  std::vector<std::string> lists() {
    OrderSheets();
    WriteScoreLists(run->rec, run->tab, run->sheets, run->grade, NQ);
    return Lines(file("X.OUT"));
  }
};

// The first list keeps the order in which sheets were added, so BROWN is record 1; the second goes
// by name and starts with ADAMS, REC 2. SSL4 is the end of the student number: 987654321 gives
// 4321. The score 74000 prints whole in the wider field of the second list.
TEST(ScoreLists, TheListsTheGradeFileAndTheWorkFile) {
  Lists f(5);
  f.run->tab.RANS(3) = 6;  // an invalid question does not count in the maximum
  f.run->tab.WT(2) = 2.5f;
  f.run->tab.DRANS(4) = 2;
  f.Sheet("BROWN", 31111, 3, 987654321, 10002, "12345");
  f.Sheet("ADAMS", 21111, 74000, 1234, 10001, "54321");  // too wide for its I4 field
  f.Sheet("CLARK", 41111, kNotGraded, 42, 10001, "11111");
  auto out = f.lists();
  // The spread by hand: the mean of 3 and 74000 is 37001.5, each score lies 36998.5 from it, and
  // with the divisor 2 - 1 the result is 36998.5 times the root of 2, 52323.78. CLARK is listed
  // but stays out of both figures.
  const std::vector<std::string> want = {
      "1",
      "   2 EXAMS GRADED; THE SCORES WERE",
      "",
      " SECTION   EXM # STUDENT #      NAME        SCORE",
      "",
      " WHEN GRADING STARTED THERE WERE  5 QUESTIONS",
      " RANS 11611",
      " DRANS ***2*",
      " W  1.00 2.50 1.00 1.00 1.00",
      "    10002  31111 987654321 BROWN                3        1  31111",
      "    10001  21111      1234 ADAMS             ****        2  21111",
      "    10001  41111        42 CLARK             -999        3  41111",
      "1",
      "1",
      " SOCIAL SECURITY #    EXAM #",
      "1 STUDENT #  NAME               REC  SSL4  SCORE  ANSWERS CHOSEN ON MASTER EXAM ",
      "       1234  ADAMS                2  1234 74000   54321 ",
      "         1234       21111",
      "  987654321  BROWN                1  4321     3   12345 ",
      "    987654321       31111",
      "         42  CLARK                3    42  -999   11111 ",
      "           42       41111",
      // Weights 1, 2.5, 1 and 1 (question 3 is invalid) plus 0.50001.
      "0                                  MASTER     6   11611 ",
      // Scores 3 and 74000: the average does not fit F6.2.
      "0                          AVERAGE******",
      "                                  SIGMA52323.78",
      "1"};
  EXPECT_EQ(out, want);
  // The grade file: the name list and the average and spread, nothing else.
  EXPECT_EQ(Lines(f.file("X.GRA")),
            (std::vector<std::string>{want[9], want[10], want[11], want[23], want[24]}));
  EXPECT_EQ(Lines(f.file("GTEMP.GRA")),
            (std::vector<std::string>{" 10002 31111 987654321 BROWN           12345",
                                      " 10001 21111      1234 ADAMS           54321",
                                      " 10001 41111        42 CLARK           11111"}));
  EXPECT_EQ(f.run->grade.MAXSC, 6);
}

TEST(ScoreLists, NoExamsGradedStopsAfterAPause) {
  struct Case {
    const char* keyboard;
    int status;
  };
  // A typed line answers the pause and the run ends as failed. Without one the pause itself meets
  // the end of the input, which gives the other status.
  for (const Case& c : std::vector<Case>{{"0\n", exit_status::kFailed},
                                         {"", exit_status::kRecordError}}) {
    Lists f;
    f.keyboard.str(c.keyboard);
    f.Sheet("A", 21111, kNotGraded);
    EXPECT_EQ(testing::EndStatus([&] { f.lists(); }), c.status);
    EXPECT_EQ(Lines(f.screen.str())[0], " NO EXAMS WERE GRADED, THERE IS AN ERROR");
    auto out = Lines(f.file("X.OUT"));
    // The heading is out before the run stops, so X.OUT has five lines although no entry was
    // written.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[1], "   0 EXAMS GRADED; THE SCORES WERE");
    EXPECT_EQ(Lines(f.file("X.GRA")).size(), 0u);
  }
}

// Page breaks of the name list: before entries 75, 155, ...; by section with IALPHA = 1.
TEST(ScoreLists, PageBreaksOfTheNameList) {
  struct Case {
    int ialpha;
    int sheets;
    std::vector<int> sections;  // section key of each sheet, cycling
    std::vector<int> breaks;    // entries that start a new page
  };
  // With IALPHA = 1 a first section of 10001 breaks before entry 1, while a first section of 0
  // does not. The last case shows that a long section still breaks before entry 75.
  for (const Case& c : std::vector<Case>{{0, 200, {0}, {75, 155}},
                                         {1, 4, {10001, 10001, 20001, 20001}, {1, 3}},
                                         {1, 3, {0, 0, 20001}, {3}},
                                         {1, 100, {0}, {75}}}) {
    Lists f;
    f.run->tab.IALPHA = c.ialpha;
    for (int i = 0; i < c.sheets; ++i)
      f.Sheet("S", 21111, 1, i, c.sections[static_cast<std::size_t>(i) % c.sections.size()]);
    auto out = f.lists();
    // Entry lines follow the weights line; each page break is a line "1" among them.
    auto first = std::find(out.begin(), out.end(), " W  1.00 1.00 1.00 1.00 1.00") + 1;
    std::vector<int> breaks;
    int entry = 0;
    // Counts entries, not lines. A break met after 74 entries is recorded as 75, the entry it
    // precedes. Stopping at the last entry keeps the "1" lines after the list from being taken for
    // breaks.
    for (auto it = first; entry < c.sheets; ++it) {
      if (*it == "1")
        breaks.push_back(entry + 1);
      else
        ++entry;
    }
    EXPECT_EQ(breaks, c.breaks) << "IALPHA " << c.ialpha << ", " << c.sheets << " sheets";
  }
}

TEST(AverageAndSpread, EdgeCases) {
  struct Case {
    std::int64_t sum, squares;
    int NGR;
    float average, spread;
  };
  // First case: 30 / 3 = 10, and (350 - 3 * 100) / 2 = 25 has the root 5. For one score the
  // divisor NGR - 1 would be 0, so a plain 0 is expected. In the last case the sum 33554438
  // becomes 33554440 in single precision, hence the average 16777220.
  for (const Case& c : std::vector<Case>{
           {30, 350, 3, 10.0f, 5.0f},  // scores 5, 10, 15
           {7, 49, 1, 7.0f, 0.0f},     // one score has no spread
           {0, 0, 2, 0.0f, 0.0f},
           // Two equal scores of 2^24 + 3: their sum rounds up to single precision, and the
           // radicand comes out below 0.
           {2 * 16777219LL, 2 * 16777219LL * 16777219LL, 2, 16777220.0f, 0.0f}}) {
    float average = -1, spread = -1;
    AverageAndSpread(c.sum, c.squares, c.NGR, average, spread);
    EXPECT_EQ(average, c.average) << c.sum;
    EXPECT_EQ(spread, c.spread) << c.sum;
  }
}

TEST(ScoreBin, Bins) {
  struct Case {
    int score, NQ, MAXSC, bin;
  };
  // The bin is score * NQ / MAXSC, cut to a whole number and held within 1 to NQ: 7 * 10 / 20 =
  // 3.5 gives 3. A maximum of 0 must not be divided by. The last product, 148000000000, does not
  // fit 32 bits.
  for (const Case& c : std::vector<Case>{{40, 40, 40, 40},
                                         {0, 40, 40, 1},
                                         {kNotGraded, 40, 40, 1},
                                         {-3, 10, 20, 1},
                                         {39, 40, 40, 39},
                                         {7, 10, 20, 3},
                                         {50, 10, 20, 10},  // above the maximum: bin NQ
                                         {5, 10, 0, 1},
                                         {2000000000, 74, 3, 74}}) {
    EXPECT_EQ(ScoreBin(c.score, c.NQ, c.MAXSC), c.bin) << c.score << " " << c.MAXSC;
  }
}

// Bars have two stars a sheet while they fit: 57 sheets give 114. For 58 it would be 116, so the
// scale drops to one star. Labels are bin * top / bins: a top of 30 over three bins gives 10, 20,
// 30.
TEST(PrintHistogram, BarsRulerAndScale) {
  struct Case {
    std::vector<int> counts;
    int top;
    std::vector<std::string> rows;  // the first row of each bin
  };
  const std::string stars114(114, '*');
  for (const Case& c : std::vector<Case>{
           {{57, 0, 3}, 3, {"      57      1  :" + stars114, "       0      2  :",
                            "       3      3  :******"}},
           // A largest count of 58 halves every bar.
           {{58, 1, 3}, 30, {"      58     10  :" + std::string(58, '*'), "       1     20  :*",
                             "       3     30  :***"}}}) {
    testing::TestRun t;
    t.run->rec.open(11, "H.ANS", OpenStatus::Unknown, false);
    int n = static_cast<int>(c.counts.size());
    Table<int, kMaxQuestions> number;
    for (int i = 1; i <= n; ++i) number(i) = c.counts[static_cast<std::size_t>(i - 1)];
    // The 2 asks for two rows a bin; the second leaves the 17 columns before the colon blank.
    PrintHistogram(t.run->rec, 11, number, n, 2, c.top);
    auto lines = Lines(t.file("H.ANS"));
    ASSERT_EQ(lines.size(), 2u + 2u * c.rows.size());
    EXPECT_EQ(lines[0], "1" + std::string(18, ' ') + FormatI(10, 20) + FormatI(20, 20) +
                            FormatI(30, 20) + FormatI(40, 20) + FormatI(50, 20));
    std::string ruler = "    NUMBER  SCORE";
    for (int k = 0; k < 5; ++k) ruler += " . 1 2 3 4 5 6 7 8 9";
    EXPECT_EQ(lines[1], ruler);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(lines[2 + 2 * i], c.rows[i]);
      EXPECT_EQ(lines[3 + 2 * i], std::string(17, ' ') + c.rows[i].substr(17));
    }
  }
}

// With 40 bins and a top of 40 each label equals its bin number, so a quotient that came out
// slightly low and was cut would show as one less.
TEST(PrintHistogram, LabelsFollowTheMaximumScore) {
  testing::TestRun t;
  t.run->rec.open(11, "H.ANS", OpenStatus::Unknown, false);
  Table<int, kMaxQuestions> number;
  PrintHistogram(t.run->rec, 11, number, 40, 1, 40);
  auto lines = Lines(t.file("H.ANS"));
  ASSERT_EQ(lines.size(), 42u);
  for (int i = 1; i <= 40; ++i)
    EXPECT_EQ(lines[static_cast<std::size_t>(i + 1)].substr(8, 7), FormatI(i, 7));
}

// Score 0 and the ungraded sheet share bin 1, which makes its count 2; bin 2 stays empty.
TEST(Histogram, EverySheetReadHasItsBin) {
  Lists f(4);
  f.Sheet("A", 21111, 4);
  f.Sheet("B", 31111, 0);
  f.Sheet("C", 41111, kNotGraded);
  f.Sheet("D", 51111, 3);
  f.OrderSheets();
  // Set by hand, since WriteScoreLists, which leaves the maximum in the run, is not called here.
  f.run->grade.MAXSC = 4;
  WriteHistogram(f.run->rec, f.run->sheets, f.run->grade, 4);
  auto lines = Lines(f.file("X.ANS"));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[2].substr(0, 15), "       2      1");
  EXPECT_EQ(lines[4].substr(0, 15), "       0      2");
  EXPECT_EQ(lines[6].substr(0, 15), "       1      3");
  EXPECT_EQ(lines[8].substr(0, 15), "       1      4");
}

}  // namespace
}  // namespace mcexam
