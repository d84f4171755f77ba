#include "grading/item_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "grading/grading.h"
#include "grading/grading_fixture.h"
#include "grading/score_lists.h"
#include "test_support.h"

namespace mcexam {
namespace {

using testing::Lines;
using testing::Pad;

TEST(ItemAnalysis, GroupSizes) {
  EXPECT_EQ(GroupSize(10), 3);  // 10 x 0.27 + 0.49 = 3.19
  EXPECT_EQ(GroupSize(100), 27);
  EXPECT_EQ(GroupSize(1), 0);
  EXPECT_EQ(GroupSize(2), 1);
  EXPECT_EQ(GroupSize(3125), 844);
}

TEST(ItemAnalysis, ThresholdInSinglePrecision) {
  struct Case {
    float p;
    int h;
  };
  // 0.73 gives 15 and 0.91 gives 5 only when every step is rounded to single precision.
  for (const Case& c : std::vector<Case>{
           {0.73f, 15}, {0.9f, 5}, {0.91f, 5}, {1.0f, 0}, {0.5f, 15}, {0.0f, 15}, {0.8f, 11}}) {
    EXPECT_EQ(DiscriminationThreshold(c.p), c.h) << c.p;
  }
}

TEST(ItemAnalysis, Verdicts) {
  struct Case {
    int disc;
    float p;
    Verdict v;
  };
  for (const Case& c : std::vector<Case>{{0, 1.0f, Verdict::CheckAnswer},
                                         {5, 0.9f, Verdict::CheckAnswer},
                                         {6, 0.9f, Verdict::TooEasy},
                                         {20, 0.9f, Verdict::TooEasy},
                                         {21, 0.9f, Verdict::Ok},
                                         {30, 0.25f, Verdict::Ok},
                                         {18, 0.25f, Verdict::TooHard},
                                         {15, 0.25f, Verdict::CheckAnswer},
                                         {20, 0.5f, Verdict::Ok},
                                         // On the edges: p = 0.85 is easy, p = 0.3 hard, a
                                         // discrimination of 20 low, one at the threshold
                                         // (8 at p = 0.85, 15 at p = 0.3) a key to check.
                                         {20, 0.85f, Verdict::TooEasy},
                                         {21, 0.85f, Verdict::Ok},
                                         {20, 0.84f, Verdict::Ok},
                                         {8, 0.85f, Verdict::CheckAnswer},
                                         {9, 0.85f, Verdict::TooEasy},
                                         {15, 0.3f, Verdict::CheckAnswer},
                                         {16, 0.3f, Verdict::TooHard},
                                         {20, 0.3f, Verdict::TooHard},
                                         {21, 0.3f, Verdict::Ok},
                                         {16, 0.31f, Verdict::Ok},
                                         {20, 0.25f, Verdict::TooHard},
                                         {21, 0.25f, Verdict::Ok}}) {
    EXPECT_EQ(JudgeQuestion(c.disc, c.p), c.v) << c.disc << " " << c.p;
  }
}

TEST(ItemAnalysis, ReliabilityIndexEdges) {
  EXPECT_TRUE(std::isinf(ReliabilityIndex(0.5f, 2.0f, 1, 1))) << "one question: undefined";
  // All scores equal: the spread becomes 1.0E-7 and the index strongly negative.
  EXPECT_LT(ReliabilityIndex(0.25f, 0.0f, 4, 4), -1.0e12f);
  // Every p is 0 or 1: nothing to subtract, the index is NQE / (NQE - 1).
  EXPECT_FLOAT_EQ(ReliabilityIndex(0.0f, 0.0f, 5, 5), 1.25f);
}

// A class graded against versions that print the bank in bank order with its own options.
struct Class : GradingFixture {
  explicit Class(int nq) : GradingFixture(nq) {
    for (int q = 1; q <= nq; ++q) {
      run->ver.QV(q) = q;
      for (int k = 1; k <= kOptions; ++k) run->ver.AV(k, q) = k;
    }
  }
  void Grade(const std::vector<std::string>& sheets) {
    for (const std::string& answers : sheets)
      GradeSheet(run->tab, run->ver, run->sheets, run->grade, AddSheet("S", 21111, answers), NQ);
    OrderSheets();
    WriteScoreLists(run->rec, run->tab, run->sheets, run->grade, NQ);
  }
};

// Six questions: 2 continues 1, 3 opens the one group of type 1, 4 has the key 7, 5 the
// key 6, 6 the key 4 and the second answer 5. Ten sheets, scores 5 5 5 3 4 2 1 1 1 3: the
// top group is sheets 1 to 3, the bottom group sheets 7 to 9.
struct ItemClass : Class {
  ItemClass() : Class(6) {
    LoadBank({"            ITEM ANALYSIS TEST", "            SECOND HEADER CARD",
              "QQ QUESTION ONE", "AA 1 (1) A (2) B (3) C (4) D (5) E", "CQ QUESTION TWO",
              "AA 2 (1) A (2) B (3) C (4) D (5) E", "RQ1 QUESTION THREE",
              "AA 3 (1) A (2) B (3) C (4) D (5) E", "QQ QUESTION FOUR",
              "AA 7 (1) A (2) B (3) C (4) D (5) E", "QQ QUESTION FIVE",
              "AA 6 (1) A (2) B (3) C (4) D (5) E", "QQ QUESTION SIX",
              "AA 4 (1) A (2) B (3) C (4) D (5) E"});
    run->tab.DRANS(6) = 5;
    Grade({"123114", "123225", "123034", "121341", "133454", "222512", "000000", "312111",
           "211111", "233515"});
  }
};

std::string Row(int q, std::vector<int> all, std::vector<int> top, const std::string& verdict,
                int right, int disc) {
  std::string s = " " + FormatI(q, 2);
  for (int n : all) s += " " + FormatI(n, 4);
  s += std::string(6, ' ');
  for (int n : top) s += " " + FormatI(n, 4);
  return s + std::string(10, ' ') + verdict + std::string(8, ' ') + FormatI(right, 3) +
         std::string(5, ' ') + FormatI(disc, 3);
}

TEST(ItemAnalysis, TheItemTableAndTheItemFile) {
  ItemClass c;
  c.put("PHYSICS.FIL", "");
  AnalyseItems(c.run->rec, c.run->tab, c.run->sheets, c.run->grade, 6, kTextSheets);
  const GradeTables& g = c.run->grade;
  EXPECT_EQ(g.NGROUP, 3);
  // s = 4 x 0.25; sigma^2 = 26 / 9; (26/9 - 1) x 6 / (26/9 x 5) = 0.7846...
  EXPECT_NEAR(g.RK20, 0.784615f, 1e-5f);

  auto out = Lines(c.file("X.OUT"));
  auto at =
      std::find(out.begin(), out.end(), "1 THE RK20 INDEX FOR THIS TEST IS AN ACCEPTABLE 0.78");
  ASSERT_NE(at, out.end());
  // The verdict, then the nine lines of the table header.
  ASSERT_GT(out.end() - at, 10);
  EXPECT_EQ(at[8].substr(0, 8), " QN  (0)");
  std::vector<std::string> table(at + 10, out.end());
  const std::vector<std::string> want = {
      Row(1, {1, 5, 3, 1, 0, 0}, {0, 3, 0, 0, 0, 0}, "     OK     ", 50, 100), "",
      Row(2, {1, 2, 5, 2, 0, 0}, {0, 0, 3, 0, 0, 0}, "     OK     ", 50, 100), "",
      Row(3, {1, 2, 2, 5, 0, 0}, {0, 0, 0, 3, 0, 0}, "     OK     ", 50, 100), "",
      "  4  QUESTION IS INVALID DUE TO ANSWER SPECIFIED AS   7",
      Row(4, {2, 3, 1, 1, 1, 2}, {1, 1, 1, 0, 0, 0}, "CHECK ANSWER", 100, 0), "",
      "  5  QUESTION IS INVALID DUE TO ANSWER SPECIFIED AS   6",
      Row(5, {1, 5, 1, 1, 1, 1}, {0, 1, 1, 1, 0, 0}, "            ", 0, 0), "",
      // Answers 4 and 5 both count: 30% and 20%.
      Row(6, {1, 3, 1, 0, 3, 2}, {0, 0, 0, 0, 2, 1}, "     OK     ", 50, 100), ""};
  EXPECT_EQ(table, want);

  auto item = Lines(c.file("PHYSICS.FIL"));
  const std::vector<std::string> item_want = {
      std::string(30, '*'), Pad("            SECOND HEADER CARD", 80),
      "*****THE RK20 FOR THIS TEST IS  0.78 WITH  10 STUDENTS",
      "%% FOR THE FOLLOWING Q      OK      AVE= 50%, DISC=100%",
      Pad("QQ QUESTION ONE", 80), Pad("AA 1 (1) A (2) B (3) C (4) D (5) E", 80),
      "%% FOR THE FOLLOWING Q      OK      AVE= 50%, DISC=100%",
      Pad("CQ QUESTION TWO", 80), Pad("AA 2 (1) A (2) B (3) C (4) D (5) E", 80),
      "%% FOR THE FOLLOWING Q      OK      AVE= 50%, DISC=100%",
      Pad("RQ1 QUESTION THREE", 80), Pad("AA 3 (1) A (2) B (3) C (4) D (5) E", 80),
      // Key 7: no text; key 6: nothing; a second answer: no text.
      "%% FOR THE FOLLOWING Q CHECK ANSWER AVE=100%, DISC=  0%",
      "%% FOR THE FOLLOWING Q      OK      AVE= 50%, DISC=100%"};
  EXPECT_EQ(item, item_want);
}

TEST(ItemAnalysis, TheItemFileKeepsWhatEarlierRunsWrote) {
  ItemClass c;
  c.run->rec.close(14);
  c.put("PHYSICS.FIL", "EARLIER RUN\r\nSECOND LINE\r\n");
  ASSERT_TRUE(c.run->rec.open(14, "PHYSICS.FIL", OpenStatus::Append, false));
  AnalyseItems(c.run->rec, c.run->tab, c.run->sheets, c.run->grade, 6, 3);
  auto item = Lines(c.file("PHYSICS.FIL"));
  ASSERT_GT(item.size(), 3u);
  EXPECT_EQ(item[0], "EARLIER RUN");
  EXPECT_EQ(item[1], "SECOND LINE");
  EXPECT_EQ(item[2], std::string(30, '*'));
}

// An option that runs over a card end is compacted for printing; the item file still gets
// the cards as the bank holds them.
TEST(ItemAnalysis, TheItemFileCopiesTheCardsAsRead) {
  Class c(1);
  c.LoadBank({"HEADER", "QQ ONE QUESTION", "AA 1 (1) FIRST (2) A SECOND OPTION THAT GOES ON",
              "     TO THE NEXT CARD (3) C (4) D (5) E"});
  c.Grade({"1", "2", "1"});
  AnalyseItems(c.run->rec, c.run->tab, c.run->sheets, c.run->grade, 1, kTextSheets);
  auto item = Lines(c.file("PHYSICS.FIL"));
  ASSERT_EQ(item.size(), 7u);
  EXPECT_EQ(item[4], Pad("QQ ONE QUESTION", 80));
  EXPECT_EQ(item[5], Pad("AA 1 (1) FIRST (2) A SECOND OPTION THAT GOES ON", 80));
  EXPECT_EQ(item[6], Pad("     TO THE NEXT CARD (3) C (4) D (5) E", 80));
}

TEST(ItemAnalysis, NoItemFileForOtherSheetKinds) {
  ItemClass c;
  AnalyseItems(c.run->rec, c.run->tab, c.run->sheets, c.run->grade, 6, 0);
  EXPECT_EQ(c.file("PHYSICS.FIL"), "");
}

// Ranking keys: by score bin, highest first; ungraded sheets after every graded one.
TEST(ItemAnalysis, RankingKeys) {
  struct Case {
    int MAXSC;
    std::vector<int> scores;  // kNotGraded: not graded
    std::vector<int> keys;
  };
  for (const Case& c : std::vector<Case>{
           {10, {10, 5, 0, kNotGraded}, {0, 5, 10, 1009}},
           // A maximum score above 999 x NQ: the formula alone would tie the ungraded sheet
           // with a score of 0.
           {20000, {20000, 0, kNotGraded}, {0, 10, 21}},
           // Large negative scores: the ungraded sheet still comes last.
           {100, {-1000, kNotGraded}, {110, 111}},
           {0, {0, 0, kNotGraded}, {0, 0, 21}}}) {
    Class f(10);
    for (int score : c.scores) {
      int r = f.AddSheet("S", 21111, "");
      f.run->sheets.ISCORE(r) = score;
      f.run->sheets.STATUS(r) =
          score != kNotGraded ? SheetStatus::Graded : SheetStatus::NotProduced;
    }
    const auto numbers = f.run->sheets.XMN.slice(1, f.run->sheets.NSTUD);
    const std::vector<int> exam_numbers(numbers.begin(), numbers.end());
    RankSheets(f.run->rec, f.run->sheets, 10, c.MAXSC);
    std::vector<int> keys;
    for (int r = 1; r <= f.run->sheets.NSTUD; ++r) keys.push_back(f.run->sheets.RKEY(r));
    EXPECT_EQ(keys, c.keys) << "MAXSC " << c.MAXSC;
    EXPECT_EQ(f.run->sheets.LRANK(f.run->sheets.NSTUD), f.run->sheets.NSTUD);
    // The exam numbers keep their meaning.
    const auto after = f.run->sheets.XMN.slice(1, f.run->sheets.NSTUD);
    EXPECT_EQ(std::vector<int>(after.begin(), after.end()), exam_numbers);
  }
}

TEST(ItemAnalysis, AQuestionNoGradedSheetCarried) {
  Class c(2);
  c.run->tab.RANS(1) = 1;
  c.run->tab.RANS(2) = 1;
  c.Grade({"19", "19", "29"});  // question 2 was not on any sheet
  AnalyseItems(c.run->rec, c.run->tab, c.run->sheets, c.run->grade, 2, 0);
  EXPECT_EQ(c.run->grade.P(2), 0.0f);
  EXPECT_EQ(c.run->grade.RIGHT(2), 0);
  EXPECT_EQ(c.run->grade.MSG(2), Verdict::CheckAnswer);
}

TEST(ItemAnalysis, OneSheetJudgesEveryQuestionCheckAnswer) {
  Class c(3);
  for (int q = 1; q <= 3; ++q) c.run->tab.RANS(q) = 2;
  c.Grade({"213"});
  AnalyseItems(c.run->rec, c.run->tab, c.run->sheets, c.run->grade, 3, 0);
  for (int q = 1; q <= 3; ++q) {
    EXPECT_EQ(c.run->grade.DISC(q), 0) << q;
    EXPECT_EQ(c.run->grade.MSG(q), Verdict::CheckAnswer) << q;
  }
}

// With unit weights, keys 1 to 5 and no groups, the index is the textbook KR-20 of the
// 0/1 scores except for the variance: the program divides by NGR - 1, the textbook by NGR.
TEST(ItemAnalysis, ReliabilityAgainstTheTextbookFormula) {
  const std::vector<std::string> sheets = {"11111", "11112", "11121", "11211", "12221",
                                           "21122", "12222", "22212", "22222", "11122"};
  Class c(5);
  for (int q = 1; q <= 5; ++q) c.run->tab.RANS(q) = 1;
  c.Grade(sheets);
  AnalyseItems(c.run->rec, c.run->tab, c.run->sheets, c.run->grade, 5, 0);

  const int n = static_cast<int>(sheets.size());
  const int k = 5;
  double sum_pq = 0, mean = 0, squares = 0;
  for (int q = 0; q < k; ++q) {
    double p = 0;
    for (const auto& s : sheets) p += s[static_cast<std::size_t>(q)] == '1';
    p /= n;
    sum_pq += p * (1 - p);
  }
  for (const auto& s : sheets) {
    double score = 0;
    for (char ch : s) score += ch == '1';
    mean += score / n;
    squares += score * score;
  }
  double var_n = squares / n - mean * mean;
  double var_n1 = var_n * n / (n - 1);
  double textbook = k / (k - 1.0) * (1 - sum_pq / var_n);
  double with_n1 = k / (k - 1.0) * (1 - sum_pq / var_n1);
  EXPECT_NEAR(c.run->grade.RK20, with_n1, 1e-5);
  // The textbook value is lower by k/(k-1) x sum(pq) x (1/var_n - 1/var_n1).
  EXPECT_NEAR(with_n1 - textbook, k / (k - 1.0) * sum_pq * (1 / var_n - 1 / var_n1), 1e-12);
  EXPECT_GT(with_n1 - textbook, 0.05);
}

TEST(ItemAnalysis, AllScoresEqualGiveTheLowVerdictWithAsterisks) {
  Class c(2);
  c.run->tab.RANS(1) = 1;
  c.run->tab.RANS(2) = 1;
  c.Grade({"12", "21", "12", "21"});
  AnalyseItems(c.run->rec, c.run->tab, c.run->sheets, c.run->grade, 2, 0);
  auto out = Lines(c.file("X.OUT"));
  EXPECT_NE(std::find(out.begin(), out.end(), "1 YOUR RK20 RELAIBILITY INDEX OF*****"), out.end());
}

}  // namespace
}  // namespace mcexam
