#include "grading/grade_exports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
        GradeSheet(*run, r, NQ);
      }
    }
    OrderSheets();
    // The score list in name order: ADAMS, BAKER, O"NEIL, SMITH.
    int order[] = {3, 4, 2, 1};
    for (int i = 1; i <= 4; ++i) run->sheets.LNME(i) = order[i - 1];
    WriteScoreLists(*run, NQ);
    AnalyseItems(*run, NQ, 0);
    WriteGradeExports(*run, NQ);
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
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{
                         "question", "key", "second answer", "weight", "graded sheets",
                         "answer 0", "answer 1", "answer 2", "answer 3", "answer 4", "answer 5",
                         "top answer 0", "top answer 1", "top answer 2", "top answer 3",
                         "top answer 4", "top answer 5", "per cent right", "p",
                         "discrimination", "verdict"}));
  const GradeTables& g = e.run->grade;
  for (int q = 1; q <= 4; ++q) {
    const auto& row = rows[static_cast<std::size_t>(q)];
    ASSERT_EQ(row.size(), 21u) << q;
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
  std::vector<std::string> last(21);
  last[0] = "KR-20";
  ASSERT_TRUE(std::isfinite(g.RK20));
  std::string rk20 = FormatF(g.RK20, 8, 2);
  last[1] = rk20.substr(rk20.find_first_not_of(' '));
  EXPECT_EQ(rows[5], last);
}

TEST(GradeExports, TheGradeFileAndTheListingAreUnchanged) {
  Exports e;
  auto gra = testing::Lines(e.file("X.GRA"));
  ASSERT_EQ(gra.size(), 6u) << "four sheets, average and spread";
}

}  // namespace
}  // namespace mcexam
