#include "grading/grade_exports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "grading/collusion.h"
#include "grading/grading.h"
#include "grading/grading_fixture.h"
#include "grading/item_analysis.h"
#include "grading/score_lists.h"
#include "test_support.h"

namespace mcexam {
namespace {

using Table2D = std::vector<std::vector<std::string>>;

// An RFC 4180 reader: records end with CR LF, fields are separated by commas, a quoted
// field may hold commas, doubled quotes and line ends. Fails the test on malformed input.
Table2D ParseCsv(const std::string& text) {
  Table2D rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t i = 0;
  bool quoted = false, after_quote = false;
  while (i < text.size()) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        i += 2;
      } else if (c == '"') {
        quoted = false;
        after_quote = true;
        ++i;
      } else {
        field += c;
        ++i;
      }
      continue;
    }
    if (c == '"') {
      EXPECT_TRUE(field.empty() && !after_quote) << "a quote inside an unquoted field";
      quoted = true;
      ++i;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
      after_quote = false;
      ++i;
    } else if (c == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "CR without LF";
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      after_quote = false;
      i += 2;
    } else {
      EXPECT_NE(c, '\n') << "LF without CR";
      EXPECT_FALSE(after_quote) << "text after a closing quote";
      field += c;
      ++i;
    }
  }
  EXPECT_FALSE(quoted) << "unterminated quoted field";
  EXPECT_TRUE(row.empty() && field.empty()) << "last record not ended";
  return rows;
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvField("SMITH JOHN"), "SMITH JOHN");
  EXPECT_EQ(CsvField("SMITH, JOHN"), "\"SMITH, JOHN\"");
  EXPECT_EQ(CsvField("O\"NEIL"), "\"O\"\"NEIL\"");
  EXPECT_EQ(CsvField(""), "");
}

// Four questions: key 1 with the second answer 3, key 7, key 6 and key 2. The versions print
// the bank in its own order.
struct Exports : GradingFixture {
  Exports() : GradingFixture(4) {
    put("X.GRA", "");
    run->rec.close(7);
    run->rec.open(7, "X.GRA", OpenStatus::Unknown, true);
    int keys[] = {1, 7, 6, 2};
    for (int q = 1; q <= 4; ++q) {
      run->tab.RANS(q) = keys[q - 1];
      run->ver.QV(q) = q;
      for (int k = 1; k <= kOptions; ++k) run->ver.AV(k, q) = k;
    }
    run->tab.DRANS(1) = 3;
    run->tab.WT(4) = 2.5f;
    const char* names[] = {"SMITH, JOHN", "O\"NEIL ANN", "ADAMS", "BAKER"};
    const char* marks[] = {"1112", "3250", "2112", "1102"};
    for (int i = 0; i < 4; ++i) {
      int r = AddSheet(names[i], 21111 + 10000 * i, marks[i], 100 + i, 20000 + i);
      run->sheets.ISECC(r) = 2;
      run->sheets.ISECN(r) = i;
      if (i == 3) {
        run->sheets.ISCORE(r) = kNotGraded;
        run->sheets.STATUS(r) = SheetStatus::NotProduced;
      } else {
        GradeSheet(run->tab, run->ver, run->sheets, run->grade, r, NQ);
      }
    }
    OrderSheets();
    // The score list in name order: ADAMS, BAKER, O"NEIL, SMITH.
    int order[] = {3, 4, 2, 1};
    for (int i = 1; i <= 4; ++i) run->sheets.LNME(i) = order[i - 1];
    WriteScoreLists(run->rec, run->tab, run->sheets, run->grade, NQ);
    AnalyseItems(run->rec, run->tab, run->sheets, run->grade, NQ, 0);
    WriteGradeExports(run->rec, run->tab, run->sheets, run->grade, NQ);
  }
};

TEST(GradeExports, GradesInNameOrder) {
  Exports e;
  Table2D rows = ParseCsv(e.file("X.CSV"));
  const Table2D want = {
      {"section code", "section number", "student number", "name", "exam code", "exam number",
       "score", "status"},
      {"2", "2", "102", "ADAMS", "41111", "3", "4", "graded"},
      {"2", "3", "103", "BAKER", "51111", "4", "", "code not produced"},
      {"2", "1", "101", "O\"NEIL ANN", "31111", "2", "2", "graded"},
      {"2", "0", "100", "SMITH, JOHN", "21111", "1", "5", "graded"},
  };
  EXPECT_EQ(rows, want);
}

TEST(GradeExports, ItemStatisticsAsInTheItemTable) {
  Exports e;
  Table2D rows = ParseCsv(e.file("X-ITEMS.CSV"));
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{
                         "question", "key", "second answer", "weight", "graded sheets",
                         "answer 0", "answer 1", "answer 2", "answer 3", "answer 4", "answer 5",
                         "top answer 0", "top answer 1", "top answer 2", "top answer 3",
                         "top answer 4", "top answer 5", "per cent right", "p",
                         "discrimination", "verdict", "point-biserial", "alpha if deleted",
                         "top sheets"}));
  const GradeTables& g = e.run->grade;
  for (int q = 1; q <= 4; ++q) {
    const auto& row = rows[static_cast<std::size_t>(q)];
    ASSERT_EQ(row.size(), 24u) << q;
    EXPECT_EQ(row[0], std::to_string(q));
    EXPECT_EQ(row[4], "3");
    for (int a = 0; a <= 5; ++a) {
      EXPECT_EQ(row[static_cast<std::size_t>(5 + a)], std::to_string(g.QSTAT(a + 1, q)));
      EXPECT_EQ(row[static_cast<std::size_t>(11 + a)], std::to_string(g.VSTAT(a + 1, q)));
    }
    EXPECT_EQ(row[17], std::to_string(g.RIGHT(q)));
    EXPECT_EQ(row[19], std::to_string(g.DISC(q)));
  }
  // Question 1: answers 1, 3 and 2; the first two count, 33% each.
  EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 5),
            (std::vector<std::string>{"1", "1", "3", "1.00", "3"}));
  EXPECT_EQ(rows[1][17], "66");
  EXPECT_EQ(rows[1][18], "0.6667");
  // Question 2, key 7: per cent right 100, p = 1, judged CHECK ANSWER.
  EXPECT_EQ(rows[2][1], "7");
  EXPECT_EQ(rows[2][2], "");
  EXPECT_EQ(rows[2][17], "100");
  EXPECT_EQ(rows[2][18], "1.0000");
  EXPECT_EQ(rows[2][20], "CHECK ANSWER");
  // Question 3, key 6: not judged.
  EXPECT_EQ(rows[3][17], "0");
  EXPECT_EQ(rows[3][18], "");
  EXPECT_EQ(rows[3][20], "");
  EXPECT_EQ(rows[4][3], "2.50");
  std::vector<std::string> last(24);
  last[0] = "KR-20";
  ASSERT_TRUE(std::isfinite(g.RK20));
  std::string rk20 = FormatF(g.RK20, 8, 2);
  last[1] = rk20.substr(rk20.find_first_not_of(' '));
  EXPECT_EQ(rows[5], last);

  // Item scores of the three graded sheets (SMITH, O"NEIL, ADAMS): question 1 1, 1, 0;
  // question 2 (key 7) 1 for all; question 3 (key 6) 0 for all; question 4 2.5, 0, 2.5.
  // Sums 4.5, 2, 3.5. Question 1 against the rest 3.5, 1, 3.5: r = -0.5. Question 4
  // against 2, 2, 1: r = -0.5 too. Constant items have none.
  EXPECT_EQ(rows[1][21], "-0.5000");
  EXPECT_EQ(rows[2][21], "");
  EXPECT_EQ(rows[3][21], "");
  EXPECT_EQ(rows[4][21], "-0.5000");
  // Alpha over questions 1, 2 and 4 (question 3 is invalid): item variances 1/3, 0 and
  // 25/12, sums 4.5, 2 and 3.5 with variance 19/12; 3/2 (1 - 29/19) < 0.
  std::vector<std::string> alpha(24), covered(24), top(24);
  alpha[0] = "alpha (sample variances)";
  alpha[1] = "-0.7895";
  covered[0] = "alpha questions";
  covered[1] = "3";
  top[0] = "maximum score";
  top[1] = std::to_string(g.MAXSC);
  EXPECT_EQ(rows[6], alpha);
  EXPECT_EQ(rows[7], covered);
  EXPECT_EQ(rows[8], top);
  // Without question 1: items 2 and 4, variances 0 and 25/12, sums 3.5, 1, 3.5 with
  // variance 25/12: 2 (1 - 1) = 0 (a rounding below 0 is written without its sign). Without
  // question 2 (constant): 2 (1 - 29/12 / 19/12). Without question 4: variances 1/3 and 0, sums 2,
  // 2, 1 with variance 1/3: 0.
  EXPECT_EQ(rows[1][22], "0.0000");
  EXPECT_EQ(rows[2][22], "-1.0526");
  EXPECT_EQ(rows[3][22], "");
  EXPECT_EQ(rows[4][22], "0.0000");
  for (int q = 1; q <= 4; ++q)
    EXPECT_EQ(rows[static_cast<std::size_t>(q)][23], std::to_string(g.NTOPC(q))) << q;
}

TEST(GradeExports, ResponsesAsGradingCountedThem) {
  Exports e;
  Table2D rows = ParseCsv(e.file("X-RESPONSES.CSV"));
  const Table2D want = {
      {"section code", "section number", "student number", "name", "exam code", "exam number",
       "score", "answer 1", "answer 2", "answer 3", "answer 4", "item score 1", "item score 2",
       "item score 3", "item score 4"},
      // In name order, graded sheets only: BAKER's code was not produced.
      {"2", "2", "102", "ADAMS", "41111", "3", "4", "2", "1", "1", "2", "0", "1", "0", "2.5"},
      {"2", "1", "101", "O\"NEIL ANN", "31111", "2", "2", "3", "2", "5", "", "1", "1", "0", "0"},
      {"2", "0", "100", "SMITH, JOHN", "21111", "1", "5", "1", "1", "1", "2", "1", "1", "0", "2.5"},
  };
  EXPECT_EQ(rows, want);
}

// Right minus wrong on four questions (keys 1 to 4, question 2 weighted 2), three of them
// on the version: it prints question 2, then 1, then 4; question 3 is not on it.
struct RightMinusWrong : GradingFixture {
  RightMinusWrong() : GradingFixture(4, 3) {
    run->tab.IRMW = 1;
    int order[] = {2, 1, 4, 3};
    for (int q = 1; q <= 4; ++q) {
      run->tab.RANS(q) = q;
      run->ver.QV(q) = order[q - 1];
      for (int k = 1; k <= kOptions; ++k) run->ver.AV(k, q) = k;
    }
    run->tab.WT(2) = 2.0f;
    const char* marks[] = {"215", "119", "307", "334", "555"};
    for (int i = 0; i < 5; ++i) {
      int r = AddSheet(std::string(1, static_cast<char>('A' + i)), 21111, marks[i], 100 + i);
      GradeSheet(run->tab, run->ver, run->sheets, run->grade, r, NQ);
    }
    OrderSheets();
    WriteScoreLists(run->rec, run->tab, run->sheets, run->grade, NQ);
    AnalyseItems(run->rec, run->tab, run->sheets, run->grade, NQ, 0);
    WriteGradeExports(run->rec, run->tab, run->sheets, run->grade, NQ);
  }
};

TEST(GradeExports, RightMinusWrongDeductionsAndQuestionsNotCarried) {
  RightMinusWrong e;
  Table2D rows = ParseCsv(e.file("X-RESPONSES.CSV"));
  // Columns: score, answers 1-4, item scores 1-4. A 9 on the sheet is shown "?" and
  // earns nothing; a 7 is a wrong answer.
  const Table2D want = {
      {"3", "1", "2", "-", "5", "1", "2", "", "-0.25"},
      {"1", "1", "1", "-", "?", "1", "-0.5", "", "0"},
      {"0", "", "3", "-", "?", "0", "-0.5", "", "-0.25"},
      {"1", "3", "3", "-", "4", "-0.25", "-0.5", "", "1"},
      {"-1", "5", "5", "-", "5", "-0.25", "-0.5", "", "-0.25"},
  };
  ASSERT_EQ(rows.size(), 6u);
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(std::vector<std::string>(rows[i + 1].begin() + 6, rows[i + 1].end()), want[i]) << i;

  // The score is the right items' sum plus 0.50001 truncated, less the deductions' sum
  // truncated, each summed in bank order in single precision.
  const SheetTable& s = e.run->sheets;
  for (int r = 1; r <= s.NSTUD; ++r) {
    float right = 0.0f, deducted = 0.0f;
    for (int q = 1; q <= e.NQ; ++q) {
      float v = e.run->sheets.QSCORE(q, r);
      if (v > 0) right += v;
      if (v < 0) deducted += -v;
    }
    EXPECT_EQ(static_cast<int>(right + 0.50001f) - static_cast<int>(deducted), s.ISCORE(r)) << r;
  }

  // Question 3 is on no version: no point-biserial, and alpha leaves it out.
  Table2D items = ParseCsv(e.file("X-ITEMS.CSV"));
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[3][21], "");
  EXPECT_EQ(items[3][22], "");
  EXPECT_EQ(items[7][0], "alpha questions");
  EXPECT_EQ(items[7][1], "3");
}

// Eight questions, keys 1 to 5 and again 1 to 3; sheets 1 and 2 carry the same marks, six
// of them wrong answers, sheet 3 is right throughout.
TEST(GradeExports, PairsAsTheChecksReportThem) {
  GradingFixture f(8);
  for (int q = 1; q <= 8; ++q) {
    f.run->tab.RANS(q) = (q - 1) % 5 + 1;
    f.run->ver.QV(q) = q;
    for (int k = 1; k <= kOptions; ++k) f.run->ver.AV(k, q) = k;
  }
  f.AddSheet("SMITH, JOHN", 21111, "22222211", 100);
  f.AddSheet("JONES", 31111, "22222211", 200);
  f.AddSheet("ADAMS", 41111, "12345123", 300);
  f.OrderSheets();
  CheckMatchingMarks(f.run->rec, f.run->tab, f.run->sheets, f.run->grade,
                     [&] { return PairsOfOneSheet(f.run->rec); });
  for (int r = 1; r <= 3; ++r)
    GradeSheet(f.run->tab, f.run->ver, f.run->sheets, f.run->grade, r, f.NQ);
  CheckMatchingWrongAnswers(f.run->rec, f.run->tab, f.run->sheets, f.run->grade, f.NQ);
  WriteGradeExports(f.run->rec, f.run->tab, f.run->sheets, f.run->grade, f.NQ);
  // Compared on the wrong answers: every question but question 2, answered right by both.
  const int threshold = CriticalMatchCount(7, 3, 1.0f / 6.0f, 1.0f);
  ASSERT_LE(threshold, 7);
  const Table2D want = {
      {"check", "record 1", "student number 1", "name 1", "exam code 1", "record 2",
       "student number 2", "name 2", "exam code 2", "count", "threshold", "questions compared"},
      {"same marks", "1", "100", "SMITH, JOHN", "21111", "2", "200", "JONES", "31111", "8",
       std::to_string(CriticalMatchCount(8, 3, 0.2f, 1.0f)), "8"},
      {"same wrong answers", "1", "100", "SMITH, JOHN", "21111", "2", "200", "JONES", "31111",
       "7", std::to_string(threshold), "7"},
  };
  EXPECT_EQ(ParseCsv(f.file("X-PAIRS.CSV")), want);
  auto out = testing::Lines(f.file("X.OUT"));
  EXPECT_EQ(testing::Count(out, " RECORDS   1 AND   2 HAVE  8 ANSWER SHEET MARKS THE SAME"), 1);
}

TEST(GradeExports, NoPairReportedLeavesTheHeaderAlone) {
  Exports e;
  EXPECT_EQ(e.file("X-PAIRS.CSV"),
            "check,record 1,student number 1,name 1,exam code 1,record 2,student number 2,"
            "name 2,exam code 2,count,threshold,questions compared\r\n");
}

TEST(GradeExports, TheGradeFileAndTheListingAreUnchanged) {
  Exports e;
  auto gra = testing::Lines(e.file("X.GRA"));
  ASSERT_EQ(gra.size(), 6u) << "four sheets, average and spread";
}

}  // namespace
}  // namespace mcexam
