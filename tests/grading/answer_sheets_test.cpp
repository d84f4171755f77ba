/*
 * Runs the reading pass, RCDCHK, over small answer-sheet files and compares what it leaves in the
 * sheet table, in the listing X.OUT and on the screen. A test builds a fixture with the number of
 * questions, hands the file text to sheets(), and then calls RCDCHK, which reads that file through
 * the same record unit. Text records and the two-record scanner layout go through the same call
 * and differ in how they treat blanks and bad fields. The last test calls the unpacking and
 * counting helpers directly, without a file.
 */
#include "grading/answer_sheets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grading/grading_fixture.h"
#include "grading/sheet_records.h"
#include "test_support.h"

namespace mcexam {
namespace {

using testing::Lines;
using testing::Pad;
using testing::TextSheetRecord;

// The two records of a sheet in the converted scanner file.
std::string ScannerSheet(const std::string& id, const std::string& name, const std::string& number,
                         const std::string& code, const std::string& answers,
                         const std::string& exam) {
  // Both records are 80 columns wide, so each field must keep its width: one column more or less
  // shifts all the fields after it. Short values are left-justified, which matters for numbers, as
  // their trailing blanks can read as zeros.
  return std::string(24, ' ') + Pad(id, 9) + "   " + Pad(name, 14) + std::string(6, ' ') +
         Pad(number, 6) + Pad(code, 2) + std::string(16, ' ') + "\n" + Pad(answers, 74) + " " +
         Pad(exam, 5) + "\n";
}

struct Reading : GradingFixture {
  explicit Reading(int nq = 10) : GradingFixture(nq) {}
  // Opens `text` as the answer-sheet file, as the menu does through MSOPEN.
  void sheets(const std::string& text) {
    put("X.TXT", text);
    // RCDCHK is not told the unit, so the file has to be open on 4 before the call; the error
    // messages checked below name this unit and file.
    run->rec.open(4, "X.TXT", OpenStatus::Old, true);
  }
  // Joins the first NQ marks of sheet r, one digit each, into a single string. It is wrapped in a
  // vector of one element, so expected values must be too.
  std::vector<std::string> marks(int r) {
    Table<std::int16_t, kMaxQuestions> m;
    UnpackAnswers(m, NQ, run->sheets.ANS.column(r));
    std::string s;
    for (int i = 1; i <= NQ; ++i) s += std::to_string(m(i));
    return {s};
  }
  std::vector<std::string> out() { return Lines(file("X.OUT")); }
};

TEST(ReadingPass, TextLayoutReplacesBlanksAndQuestionMarks) {
  Reading f(6);
  f.sheets(TextSheetRecord("DOE JANE", "12 4?6789", "1 ?", " 3", "21111", "3  3??4x") + "\n");
  RCDCHK(f.run->rec, f.run->tab, f.run->sheets, 5, 6, kTextSheets);
  const SheetTable& s = f.run->sheets;
  ASSERT_EQ(s.NSTUD, 1);
  EXPECT_EQ(s.CNAME(1), "DOE JANE");
  EXPECT_EQ(s.ID(1), 120406789);  // a blank and a "?" read as 0
  // In this field "?" counts as 7, not 0 as in the student number: the digits are 1, 0, 7, 0, and
  // 3 * 10000 + 1070 = 31070.
  EXPECT_EQ(s.SKEY(1), 31070);    // code " 3" is 03, number "1 ?" is 1070
  EXPECT_EQ(s.IXSR(1), 21111);
  EXPECT_EQ(s.XMN(1), 1);
  // "3 " is 3 and a blank, " 3" a blank and 3, "??" two multiple marks, "4x" the 4 alone.
  EXPECT_EQ(f.marks(1), std::vector<std::string>{"300377"});
  // The fourth pair lies beyond the six questions that marks(1) covers, so it is checked in packed
  // form, first mark times ten plus second: 04.
  EXPECT_EQ(s.ANS(4, 1), 4);
  auto out = f.out();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0],
            "1REC  STUDENT #  NAME               REC  EXAM  ANSWERS CHOSEN ON STUDENT EXAM");
  // Marks are listed in groups of five, with blanks shown as 0 and multiple marks as 7. The two
  // zeros and two sevens give the counts on the next two lines.
  EXPECT_EQ(out[1], "   1  120406789  DOE JANE             1 21111  30037 7");
  EXPECT_EQ(out[2], std::string(91, ' ') + " 2 BLANK ANSWER(S)");
  EXPECT_EQ(out[3], std::string(111, ' ') + " 2 MULT ANSWER(S)");
  EXPECT_EQ(Lines(f.screen.str()),
            (std::vector<std::string>{" the last oir name read is listed",
                                      " if the code stops, check the oir file beyond this name"}));
}

TEST(ReadingPass, ExamCodesThatAreNoCodes) {
  Reading f;
  f.sheets(TextSheetRecord("A", "1", "", "", " 2111", "") + "\n" +
           TextSheetRecord("B", "2", "", "", "20111", "") + "\n" +
           TextSheetRecord("C", "3", "", "", "11111", ""));
  RCDCHK(f.run->rec, f.run->tab, f.run->sheets, 5, 10, kTextSheets);
  const SheetTable& s = f.run->sheets;
  // The last record has no line end and still counts as a sheet.
  ASSERT_EQ(s.NSTUD, 3);
  EXPECT_EQ(s.IXSR(1), -11);  // begins with a blank
  // 3126 lies beyond the 3125 codes that five digits from 1 to 5 can form, so it cannot be
  // mistaken for a real exam number.
  EXPECT_EQ(s.XMN(1), 3126);
  EXPECT_EQ(s.XMN(2), 3126);
  EXPECT_EQ(s.XMN(3), 0);  // 11111 numbers exam 0, which is never produced
  // Exam-number order puts exam 0 first; exam-code order the blank code first.
  EXPECT_EQ(s.LXM(1), 3);
  // The codes in ascending order are -11, 11111 and 20111, which are sheets 1, 3 and 2.
  EXPECT_EQ(s.LSC(1), 1);
  EXPECT_EQ(s.LSC(2), 3);
  EXPECT_EQ(s.LSC(3), 2);
}

TEST(ReadingPass, ListingCarriesMarksBeyondFortyOnASecondLine) {
  Reading f(45);
  std::string marks;
  for (int i = 1; i <= 45; ++i) marks += std::to_string(i % 5 + 1);
  // The student number is left-justified: its blanks read as zeros.
  f.sheets(TextSheetRecord("LONG", "7", "", "", "21111", marks) + "\n");
  RCDCHK(f.run->rec, f.run->tab, f.run->sheets, 1, 45, kTextSheets);
  auto out = f.out();
  ASSERT_EQ(out.size(), 3u) << "no count line: no blank and no multiple mark";
  EXPECT_EQ(out[1],
            "   1  700000000  LONG                 1 21111  23451 23451 23451 23451 23451 23451 "
            "23451 23451 ");
  EXPECT_EQ(out[2], " 23451");
}

TEST(ReadingPass, ScannerLayoutSkipsTheHeaderAndEchoesEachName) {
  Reading f(4);
  std::string answers = "   3";  // pairs "  " and " 3": blanks read as zeros
  f.sheets("  19999   9999      2      4      0      0      0      3\n" +
           ScannerSheet("123456789", "SMITH JOHN", "    12", " 2", answers, "21111") +
           ScannerSheet("  5", "JONES AL", "1", "", "4", "3111 "));
  RCDCHK(f.run->rec, f.run->tab, f.run->sheets, 2, 4, 3);
  const SheetTable& s = f.run->sheets;
  ASSERT_EQ(s.NSTUD, 2);
  EXPECT_EQ(s.ID(1), 123456789);
  EXPECT_EQ(s.SKEY(1), 20012);
  EXPECT_EQ(f.marks(1), std::vector<std::string>{"0003"});
  // The text layout would turn these blanks into zeros; here a field with a leading blank becomes
  // -11.
  EXPECT_EQ(s.ID(2), -11);           // no replacement: a leading blank
  EXPECT_EQ(s.SKEY(2), 100000);      // "1" left-justified in I6 reads as 100000
  EXPECT_EQ(s.IXSR(2), 3111);        // the blank after "3111" is not a digit
  EXPECT_EQ(f.marks(2), std::vector<std::string>{"4000"});
  auto screen = Lines(f.screen.str());
  // Two fixed notice lines come first, then one name per sheet, padded to its 14 columns.
  ASSERT_EQ(screen.size(), 4u);
  EXPECT_EQ(screen[2], "SMITH JOHN    ");
  EXPECT_EQ(screen[3], "JONES AL      ");
  EXPECT_EQ(f.out()[2], std::string(91, ' ') + " 3 BLANK ANSWER(S)");
}

TEST(ReadingPass, ScannerFieldsThatCannotBeRead) {
  struct Case {
    std::string answers;
    std::string message;
  };
  for (const Case& c :
       std::vector<Case>{{"1x", " UNREADABLE FIELD '1x' ON UNIT 4, FILE X.TXT, LINE 5"},
                         {"12-5", " ANSWER PAIR 2 IS NOT A PAIR OF MARKS ON UNIT 4, FILE X.TXT, "
                                  "LINE 5"}}) {
    Reading f(4);
    f.sheets("HEADER\n" + ScannerSheet("1", "FIRST", "1", "1", "1234", "21111") +
             ScannerSheet("2", "SECOND", "1", "1", c.answers, "31111"));
    EXPECT_EQ(testing::EndStatus([&] { RCDCHK(f.run->rec, f.run->tab, f.run->sheets, 5, 4, 3); }),
              exit_status::kRecordError);
    auto screen = Lines(f.screen.str());
    ASSERT_EQ(screen.size(), 4u);
    // SECOND is missing although its name record comes before the bad one: a name is echoed only
    // once both records of the sheet have been read.
    EXPECT_EQ(screen[2], "FIRST         ") << "the last sheet read is the one echoed";
    EXPECT_EQ(screen[3], c.message);
  }
}

TEST(ReadingPass, AFileWithMoreSheetsThanVersionsSaysSo) {
  for (bool more : {false, true}) {
    Reading f;
    std::string text = TextSheetRecord("A", "1", "", "", "21111", "") + "\n" +
                       TextSheetRecord("B", "2", "", "", "31111", "") + "\n";
    if (more) text += TextSheetRecord("C", "3", "", "", "41111", "") + "\n";
    f.sheets(text);
    // The limit is 2 in both rounds. A file of exactly two sheets must give no message; only a
    // third sheet brings it up.
    RCDCHK(f.run->rec, f.run->tab, f.run->sheets, 2, 10, kTextSheets);
    EXPECT_EQ(f.run->sheets.NSTUD, 2);
    const std::string line = " ONLY THE FIRST    2 ANSWER SHEETS WERE READ; THE FILE HOLDS MORE";
    auto screen = Lines(f.screen.str());
    auto out = f.out();
    EXPECT_EQ(testing::Count(screen, line), more ? 1 : 0);
    EXPECT_EQ(out[0] == line, more) << "before the header of the listing";
  }
}

TEST(ReadingPass, NoMoreThan3125Sheets) {
  Reading f;
  std::string text;
  for (int i = 0; i < 3126; ++i) text += TextSheetRecord("S", "1", "", "", "21111", "") + "\n";
  f.sheets(text);
  EXPECT_EQ(testing::EndStatus(
                [&] { RCDCHK(f.run->rec, f.run->tab, f.run->sheets, 3200, 10, kTextSheets); }),
            exit_status::kFailed);
  auto screen = Lines(f.screen.str());
  ASSERT_EQ(screen.size(), 4u);
  EXPECT_EQ(screen[2], " RCDCHK NEEDS TO BE DIMENSIONED LARGER FOR");
  EXPECT_EQ(screen[3], " YOUR CLASS -- CALL DAN Q. AT PHYSICS DEPT");
}

TEST(ReadingPass, AnEmptyFileHasNoSheets) {
  for (int kind : {kTextSheets, 3}) {
    Reading f;
    f.sheets("");
    // For the scanner layout even the header record is absent, and that is not an error either.
    RCDCHK(f.run->rec, f.run->tab, f.run->sheets, 5, 10, kind);
    EXPECT_EQ(f.run->sheets.NSTUD, 0);
    EXPECT_EQ(f.out().size(), 1u) << "the header alone";
  }
}

// Name order: by character code from the left; with IALPHA by section key first.
TEST(ReadingPass, OrderByNameAndBySection) {
  struct Case {
    int ialpha;
    std::vector<int> order;
  };
  const std::string high = "\xC4";  // a letter with a code above 127
  // By name alone: LEE, MILL, MILLER, SMITH, then the name starting with the high byte, which
  // would come first if bytes compared as signed. By section, sheets 4, 2 and 3 share the lowest
  // key and stay in name order, followed by SMITH with a higher number and LEE with a higher code.
  for (const Case& c : std::vector<Case>{{0, {5, 4, 2, 1, 3}}, {1, {4, 2, 3, 1, 5}}}) {
    Reading f;
    f.run->tab.IALPHA = c.ialpha;
    f.sheets(TextSheetRecord("SMITH", "1", "2", "1", "21111", "") + "\n" +
             TextSheetRecord("MILLER", "2", "1", "1", "31111", "") + "\n" +
             TextSheetRecord(high + "LVAREZ", "3", "1", "1", "41111", "") + "\n" +
             TextSheetRecord("MILL", "4", "1", "1", "51111", "") + "\n" +
             TextSheetRecord("LEE", "5", "1", "2", "12111", "") + "\n");
    RCDCHK(f.run->rec, f.run->tab, f.run->sheets, 5, 10, kTextSheets);
    std::vector<int> order;
    for (int i = 1; i <= 5; ++i) order.push_back(f.run->sheets.LNME(i));
    EXPECT_EQ(order, c.order) << "IALPHA " << c.ialpha;
  }
}

TEST(AnswerMarks, UnpackAndCount) {
  Table<std::int16_t, kAnswerPairs> packed;
  packed(1) = 35;
  packed(2) = 4;
  packed(3) = 90;
  // Filling with -1 shows which places are written: five questions use only the 9 of the third
  // pair, and marks(6) must keep its -1.
  Table<std::int16_t, kMaxQuestions> marks(-1);
  UnpackAnswers(marks, 5, packed);
  EXPECT_EQ((std::vector<int>{marks(1), marks(2), marks(3), marks(4), marks(5), marks(6)}),
            (std::vector<int>{3, 5, 0, 4, 9, -1}))
      << "an odd count leaves the last pair's second mark alone";
  testing::TestRun t;
  t.run->rec.open(12, "C.OUT", OpenStatus::Unknown, false);
  // Of the marks 3, 5, 0, 4, 9, the 0 counts as blank and the 9 as multiple, as the 7s did in the
  // text layout.
  CountBlankMulti(t.run->rec, 12, marks, 5);
  EXPECT_EQ(Lines(t.file("C.OUT")),
            (std::vector<std::string>{std::string(91, ' ') + " 1 BLANK ANSWER(S)",
                                      std::string(111, ' ') + " 1 MULT ANSWER(S)"}));
}

}  // namespace
}  // namespace mcexam
