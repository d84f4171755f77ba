// The figures of the report's summary, its reliability bands, the order of its questions
// and the bins of its score distribution.
#include "report/report_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace mcexam::report {
namespace {

SheetRow Graded(long score) { return {"1", "1", "100", "A", "21111", 1, score, "graded"}; }
SheetRow NotGraded(const std::string& why) { return {"1", "1", "100", "A", "21111", 1, {}, why}; }

TEST(ReportFigures, SummaryOfAClass) {
  GradingResults g;
  // Scores 4, 8, 6, -2 and 9; two sheets of one code, one code not produced.
  for (long s : {4L, 8L, 6L, -2L, 9L}) g.sheets.push_back(Graded(s));
  g.sheets.insert(g.sheets.begin() + 1, NotGraded("same code"));
  g.sheets.push_back(NotGraded("code not produced"));
  g.sheets.push_back(NotGraded("same code"));
  g.max_score = 10;
  g.pairs_on_marks = 2;
  g.pairs_on_wrong_answers = 1;
  ItemRow ok, easy, negative;
  ok.verdict = "OK";
  easy.verdict = "TOO EASY?";
  negative.verdict = "OK";
  negative.point_biserial = -0.1;
  g.items = {ok, easy, negative, ok};
  Summary s = Summarise(g);
  EXPECT_EQ(s.read, 8);
  EXPECT_EQ(s.graded, 5);
  EXPECT_EQ(s.not_graded, (std::vector<std::pair<std::string, int>>{{"same code", 2},
                                                                    {"code not produced", 1}}));
  EXPECT_EQ(s.max_score, 10);
  // Mean 25 / 5 = 5; squares of deviations 1, 9, 1, 49, 16 = 76, / 4 = 19.
  EXPECT_DOUBLE_EQ(*s.mean, 5.0);
  EXPECT_DOUBLE_EQ(*s.sd, std::sqrt(19.0));
  EXPECT_DOUBLE_EQ(*s.median, 6.0);
  EXPECT_EQ(s.lowest, -2);
  EXPECT_EQ(s.highest, 9);
  EXPECT_EQ(s.negative, 1);
  EXPECT_EQ(s.flagged_pairs, 3);
  EXPECT_EQ(s.pairs_on_marks, 2);
  EXPECT_EQ(s.pairs_on_wrong_answers, 1);
  EXPECT_EQ(s.questions, 4);
  EXPECT_EQ(s.questions_to_look_at, 2);
  // Those to look at first, each part in question order.
  EXPECT_EQ(ReportOrder(g), (std::vector<std::size_t>{1, 2, 0, 3}));

  g.sheets.push_back(Graded(7));  // an even count: the middle two's mean
  EXPECT_DOUBLE_EQ(*Summarise(g).median, 6.5);
}

TEST(ReportFigures, WhatCannotBeSaidOfASmallClass) {
  GradingResults none, one;
  none.sheets = {NotGraded("code not produced")};
  one.sheets = {Graded(3)};
  Summary s = Summarise(none);
  EXPECT_EQ(s.graded, 0);
  EXPECT_FALSE(s.mean || s.sd || s.median || s.lowest);
  s = Summarise(one);
  EXPECT_DOUBLE_EQ(*s.mean, 3.0);
  EXPECT_FALSE(s.sd);  // one score has no spread
  EXPECT_EQ(Fixed(s.sd, 2), "n/a");
}

TEST(ReportFigures, ReliabilityBands) {
  struct Case {
    double index;
    const char* band;
  } cases[] = {{1.12, "above 1, which no reliability can be"}, {1.0, "excellent"},   {0.9, "excellent"},   {0.89, "good"}, {0.8, "good"},
               {0.79, "acceptable"}, {0.7, "acceptable"}, {0.69, "questionable"},
               {0.6, "questionable"}, {0.59, "low"},       {-3.5, "low"}};
  for (const Case& c : cases) EXPECT_EQ(ReliabilityBand(c.index), c.band) << c.index;
}

TEST(ReportFigures, ScoreBins) {
  struct Case {
    std::vector<long> scores;
    long max_score;
    int most;
    long first, last, width;
    std::vector<int> counts;
  } cases[] = {
      {{0, 2, 2, 3}, 3, 50, 0, 3, 1, {1, 0, 2, 1}},
      {{-2, 1}, 3, 50, -2, 3, 1, {1, 0, 0, 1, 0, 0}},  // a negative score widens the range
      {{5}, 4, 50, 0, 5, 1, {0, 0, 0, 0, 0, 1}},       // and so does one above the maximum
      {{0, 9, 10, 99}, 100, 50, 0, 100, 3, {}},        // 101 scores in bins of 3
      {{0}, 0, 50, 0, 0, 1, {1}},                      // every key invalid: all score 0
  };
  for (const Case& c : cases) {
    GradingResults g;
    for (long s : c.scores) g.sheets.push_back(Graded(s));
    g.sheets.push_back(NotGraded("same code"));
    g.max_score = c.max_score;
    ScoreBins b = BinScores(g, c.most);
    EXPECT_EQ(b.first, c.first);
    EXPECT_EQ(b.last, c.last);
    EXPECT_EQ(b.width, c.width);
    if (!c.counts.empty()) {
      EXPECT_EQ(b.counts, c.counts);
    }
    EXPECT_LE(b.counts.size(), static_cast<std::size_t>(c.most));
    int total = 0;
    for (int n : b.counts) total += n;
    EXPECT_EQ(total, static_cast<int>(c.scores.size()));
  }
}

TEST(ReportFigures, FixedDecimals) {
  EXPECT_EQ(Fixed(4.4286, 2), "4.43");
  EXPECT_EQ(Fixed(-0.001, 2), "0.00");
  EXPECT_EQ(Fixed(-0.25, 2), "-0.25");
  EXPECT_EQ(Fixed(std::nullopt, 2), "n/a");
}

}  // namespace
}  // namespace mcexam::report
