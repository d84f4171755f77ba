// Write and read statements: layouts walked over their items, free-form records, format
// reversion, the blank rule and conversion errors.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "records/records.h"
#include "records/records_fixture.h"

namespace mcexam {
namespace {

using testing::CrLf;
using testing::EndStatus;
using testing::FileFixture;
using testing::Lines;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Spaces;
using testing::V;
using testing::WriteFile;
using testing::Written;
using testing::WrittenFree;

TEST(FreeForm, ItemsWithoutSeparators) {
  // An integer takes 12 columns, right-justified: 11 blanks and the 5. Text takes just its own
  // length, with nothing put between items.
  EXPECT_EQ(WrittenFree(" IT2=", 5), V{" IT2=" + Spaces(11) + "5"});
  EXPECT_EQ(WrittenFree(" ENTER THE MENU/QUESTION FILE NAME"),
            V{" ENTER THE MENU/QUESTION FILE NAME"});
  // A real takes 16 columns with six decimals, so 2.5 is 8 blanks and "2.500000".
  EXPECT_EQ(WrittenFree(" IQ,WTT", 3, 2.5f), V{" IQ,WTT           3        2.500000"});
  EXPECT_EQ(WrittenFree(-7, 2.5f), V{"          -7        2.500000"});
  // The trailing blanks of a string belong to the item and are written.
  std::string trailing = "ABC   ";
  EXPECT_EQ(WrittenFree(trailing, "X"), V{"ABC   X"});
}

TEST(FreeForm, WrapsAtColumn132) {
  std::string name(64, 'N');
  EXPECT_EQ(WrittenFree(" THE MENU NAME IS ", name), V{" THE MENU NAME IS " + name});
  // Eleven integers of 12 columns fill 132 exactly and stay on one line; the twelfth would end at
  // column 144 and starts the next.
  std::vector<std::int32_t> eleven(11, 1), twelve(12, 1);
  EXPECT_EQ(WrittenFree(ints(eleven)).size(), 1u);
  auto lines = WrittenFree(ints(twelve));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 132u);
  // The continuation line is just the 12-column field, with no extra blank in front.
  EXPECT_EQ(lines[1], Spaces(11) + "1");
}

TEST(Layouts, TextSpacingAndStopRule) {
  EXPECT_EQ(Written("(' TYPE ',I3)", 7), V{" TYPE   7"});
  EXPECT_EQ(Written("(' NO OPTIONS')"), V{" NO OPTIONS"});
  // A doubled quote inside quoted text stands for one quote.
  EXPECT_EQ(Written("('// EXEC FORTVE,LIBRARY=''KX.R7719268.S1.LIB'',PROGRAM=TALQOR')"),
            V{"// EXEC FORTVE,LIBRARY='KX.R7719268.S1.LIB',PROGRAM=TALQOR"});
  std::vector<std::int32_t> three{1, 2, 3};
  EXPECT_EQ(Written("(' Q#S ',20I3)", ints(three)), V{" Q#S   1  2  3"});
  // Spacing and text before the stop point are written.
  EXPECT_EQ(Written("(5X,80A1)"), V{Spaces(5)});
  // Even a write that stops at once gives one record, an empty one.
  EXPECT_EQ(Written("(80A1)"), V{""});
  // The blank after the 1 is written, but the second repetition finds no item, which ends the
  // write before 'X'.
  EXPECT_EQ(Written("(2(I3,1X),'X')", 1), V{"  1 "});
  // No descriptor that needs an item follows the I3, so the closing text is still written.
  EXPECT_EQ(Written("(I3,' END')", 1), V{"  1 END"});
  EXPECT_EQ(Written("(A68,12X)", std::string(68, 'R')), V{std::string(68, 'R') + Spaces(12)});
  EXPECT_EQ(Written("(79X,'4')"), V{Spaces(79) + "4"});
  EXPECT_EQ(Written("(10('***'))"), V{std::string(30, '*')});
  // The heading is 1 + 3 + 6 + 2 + 5 = 17 columns, and five repetitions of 20 make 117.
  EXPECT_EQ(Written("(' ',3X,'NUMBER',2X,'SCORE',5(' . 1 2 3 4 5 6 7 8 9'))")[0].size(), 117u);
}

// Runs of integers from arrays, split by the layout's groups and by the ends of the items.
TEST(Layouts, IntegerArraysFieldByField) {
  std::vector<std::int32_t> wide{0, 9, 10, -1, 1000, -12, 7};
  // 1000 needs four columns, so its I3 field is filled with asterisks; -12 just fits.
  EXPECT_EQ(Written("(7I3)", ints(wide)), V{"  0  9 10 -1***-12  7"});
  std::vector<std::int16_t> marks{3, 0, 9, 7, 12, -5, 0};
  // 12 and -5 do not fit in one column and give an asterisk each. The last 0 falls to the I2,
  // after the blank that ends the second repetition.
  EXPECT_EQ(Written("(2(3I1,1X),I2)", shorts(marks)), V{"309 7**  0"});
  std::vector<std::int32_t> a{1, 2}, b{3, 4, 5};
  // The fields run on across the ends of the arrays and the scalar between them. The sixth item
  // starts a new record, as 5I2 is used up.
  EXPECT_EQ(Written("(5I2)", ints(a), 0, ints(b)), (V{" 1 2 0 3 4", " 5"}));
  // Groups of fields and blanks over arrays: whole repetitions, then one the array ends in.
  std::vector<std::int32_t> seven{1, -12, 1000, 4, 5, 6, 7};
  // Three repetitions take six values, each closing with a blank, and the 7 goes to the I2.
  EXPECT_EQ(Written("(3(2I3,1X),I2)", ints(seven)), V{"  1-12 ***  4   5  6  7"});
  // The fourth repetition writes its blank and the 7, then stops at the second I1 for want of an
  // item.
  EXPECT_EQ(Written("(4(1X,2I1))", ints(seven)), V{" 1* *4 56 7"});
  std::vector<std::int16_t> two{3, 0};
  // A layout record is not wrapped at column 132 as a free-form one is: this one has 1202
  // characters.
  EXPECT_EQ(Written("(2(600X,I1))", shorts(two)), V{Spaces(600) + "3" + Spaces(600) + "0"});
}

TEST(Layouts, GroupsAreNotBegunWithoutItems) {
  std::vector<std::int32_t> ten(10, 7);
  // Two repetitions use up the ten values. The third is not entered, so its 1X leaves no trailing
  // blank.
  EXPECT_EQ(Written("(10(1X,5I1))", ints(ten)), V{" 77777 77777"});
  // The slash and the 13X stand outside the group and take effect without items; the 1X inside
  // does not.
  EXPECT_EQ(Written("(/,13X,10(1X,5I1))"), (V{"", Spaces(13)}));
  std::vector<std::int32_t> pairs_none;
  EXPECT_EQ(Written("(10(I3,F4.1))"), V{""});
}

TEST(Layouts, AnswerKeyRecord) {
  // The fields before the first group take 1 + 4 + 2 + 5 + 1 = 13 columns, which the 13X matches
  // on the second record. Each record holds ten groups of five answers.
  const char* lay = "(1X,I4,2X,I5,1X,10(1X,5I1),/,13X,10(1X,5I1))";
  std::vector<std::int32_t> d40(40, 3), d50(50, 3), d74(74, 3);
  auto one = Written(lay, 1, 21111, ints(d40));
  // Forty answers fill eight groups; the write stops at the ninth, before the slash, so there is
  // no second record.
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], "    1  21111  33333 33333 33333 33333 33333 33333 33333 33333");
  auto fifty = Written(lay, 2, 31111, ints(d50));
  // Fifty answers complete all ten groups, so the walk passes the slash and the 13X before it
  // stops: 13 + 60 = 73 columns, then a record of blanks.
  ASSERT_EQ(fifty.size(), 2u);
  EXPECT_EQ(fifty[0].size(), 73u);
  EXPECT_EQ(fifty[1], Spaces(13));
  auto all = Written(lay, 3, 41111, ints(d74));
  ASSERT_EQ(all.size(), 2u);
  // The 24 answers left over give four full groups and one of four.
  EXPECT_EQ(all[1], Spaces(13) + " 33333 33333 33333 33333 3333");
}

TEST(Layouts, ReversionToTheLastGroup) {
  std::vector<std::int32_t> q21(21);
  for (int i = 0; i < 21; ++i) q21[i] = i + 1;
  auto q = Written("(' Q#S ',20I3)", ints(q21));
  ASSERT_EQ(q.size(), 2u);
  // This layout has no inner group, so reversion goes back to its beginning and repeats the text.
  EXPECT_EQ(q[1], " Q#S  21");

  std::vector<std::int32_t> cq(40, 12);
  auto c = Written(
      "('0THE FOLLOWING QUESTIONS, NUMBERED IN THE ORDER OF THEIR APPEARANCE ON THE ABOVE "
      "LIST,',/,' HAVE BEEN FLAGGED AS CONTINUATION QUESTIONS: ',(29I3))",
      ints(cq));
  // The 40 numbers split into 29 and 11. Reversion goes back to (29I3) only, so the third record
  // has no heading text.
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0][0], '0');
  EXPECT_EQ(c[1].size(), std::string(" HAVE BEEN FLAGGED AS CONTINUATION QUESTIONS: ").size() + 87);
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += " 12";
  EXPECT_EQ(c[2], eleven);

  // The group's own leading spacing is not repeated: 1X stands before the group.
  std::vector<std::int32_t> cards(41, 5);
  // The first 30 card numbers follow the 1X; the other 11 go on a record that starts directly with
  // the I4 fields.
  auto e = Written("(' EXPECTED ',I2,'; GOT ',I3,'.  THEY BEGIN ON CARDS:',/,1X,(30I4))", 40, 41,
                   ints(cards));
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0], " EXPECTED 40; GOT  41.  THEY BEGIN ON CARDS:");
  EXPECT_EQ(e[1].size(), 1u + 30 * 4);
  EXPECT_EQ(e[2].size(), 11u * 4);

  std::string text(200, 'x');
  // The 200 characters split into 78 after the CQ, 80, and the remaining 42.
  auto cqrec = Written("('CQ',78A1,/,(80A1))", chars(text));
  ASSERT_EQ(cqrec.size(), 3u);
  EXPECT_EQ(cqrec[0], "CQ" + std::string(78, 'x'));
  EXPECT_EQ(cqrec[1], std::string(80, 'x'));
  EXPECT_EQ(cqrec[2], std::string(42, 'x'));
}

TEST(Layouts, CharacterItems) {
  Text<9> job("ABCDEFGHI");
  // A field narrower than the text takes its leftmost characters; a wider one, as in the next
  // case, puts the blanks in front.
  EXPECT_EQ(Written("(A3)", job), V{"ABC"});
  EXPECT_EQ(Written("(A12)", job), V{"   ABCDEFGHI"});
  // An A without a width takes the full length of the item, here 9 with the padding.
  EXPECT_EQ(Written("(A)", Text<9>("GRADE")), V{"GRADE    "});
  // The closing slash ends the second record and begins a third, which stays empty.
  EXPECT_EQ(Written("(A1,/,9X,I5,60X,I5,/)", '\f', 21111, 21111),
            (V{"\f", Spaces(9) + "21111" + Spaces(60) + "21111", ""}));
  // -1 needs two columns and gives an asterisk in the I1. The 80A1 stops after the four characters
  // of the text.
  EXPECT_EQ(Written("(1X,I3,'/',I1,1X,I1,80A1)", 7, 3, -1, chars(std::string_view("TEXT"))),
            V{"   7/3 *TEXT"});
  EXPECT_EQ(Written("(1X,I3,'. WEIGHT ',F5.2)", 4, 2.5f), V{"   4. WEIGHT  2.50"});
  EXPECT_EQ(Written("(1X,I3,'.',80A1)", 12, chars(std::string_view("AB"))), V{"  12.AB"});
}

TEST(Layouts, WeightPairsAndRepeatedReals) {
  std::vector<float> w{1.0f, 2.5f, 0.25f};
  EXPECT_EQ(Written("(' W',3(1X,5F5.2))", reals(w)), V{" W  1.00 2.50 0.25"});
  // Integers and reals alternate through the group; the third repetition is not begun.
  EXPECT_EQ(Written("(10(I3,F4.1))", 1, 1.0f, 2, 2.5f), V{"  1 1.0  2 2.5"});
}

TEST_F(FileFixture, NineIntegersFromShortAndFullRecords) {
  put("A.ANS",
      "  19999   9999     40     20      0      1      0      3\r\nEXAM NUM \r\n      5\n");
  ASSERT_TRUE(io->open(11, "A.ANS", OpenStatus::Old, false));
  // The ninth element keeps its 99 because only eight variables are passed, though the layout has
  // nine fields.
  std::int32_t v[9] = {9, 9, 9, 9, 9, 9, 9, 9, 99};
  ASSERT_EQ(io->try_read(11, "(9I7)", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]),
            ReadStatus::Ok);
  EXPECT_EQ(v[0], 19999);
  EXPECT_EQ(v[2], 40);
  EXPECT_EQ(v[7], 3);
  EXPECT_EQ(v[8], 99);
  Text<9> job;
  ASSERT_EQ(io->try_read(11, "(A)", job), ReadStatus::Ok);
  EXPECT_EQ(job, "EXAM NUM");
  // The record ends after its first field. Fields past the end of a record read as blanks, which
  // gives 0 for an integer.
  ASSERT_EQ(io->try_read(11, "(9I7)", v[0], v[1], v[2]), ReadStatus::Ok);
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(io->try_read(11, "(9I7)", v[0]), ReadStatus::End);
}

TEST_F(FileFixture, SignedIntegerFields) {
  put("S.ANS", "     -3      5    -12   +  7\n -1 \n");
  // The last argument of open() selects the blank rule, so the same records are read once under
  // each.
  for (bool zeros : {true, false}) {
    ASSERT_TRUE(io->open(11, "S.ANS", OpenStatus::Old, zeros));
    std::int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    io->read(11, "(4I7)", a, b, c, d);
    // Only the first 28 columns are used, four fields of 7; the next read takes the second record.
    io->read(11, "(I4)", e);
    EXPECT_EQ(a, -3);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(c, -12);
    EXPECT_EQ(d, 7);                 // blanks between sign and digits: zeros in front, or nothing
    EXPECT_EQ(e, zeros ? -10 : -1);  // a blank after the digits counts as a zero, or not
    io->close(11);
  }
}

TEST_F(FileFixture, BlankRuleDependsOnHowTheFileWasOpened) {
  put("N.DAT", "12  \n 3\n  \n");
  for (bool zeros : {true, false}) {
    ASSERT_TRUE(io->open(4, "N.DAT", OpenStatus::Old, zeros));
    // The -1 shows that the 0 expected from the blank field was really stored.
    std::int32_t a = -1, b = -1, c = -1;
    io->read(4, "(I4)", a);
    io->read(4, "(I2)", b);
    io->read(4, "(I2)", c);
    // The two blanks after the digits turn 12 into 1200 when they count as zeros.
    EXPECT_EQ(a, zeros ? 1200 : 12);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 0);
    io->close(4);
  }
}

TEST_F(FileFixture, CharacterFieldsAndColumns) {
  put("Q.QUE", "WWQ 2.5 REMARK\r\n" + std::string(68, 'a') + std::string(32, 'b') + "\n");
  ASSERT_TRUE(io->open(3, "Q.QUE", OpenStatus::Old, false));
  Text<3> marker;
  Text<64> text;
  io->read(3, "(A3,1X,A64)", marker, text);
  EXPECT_EQ(marker, "WWQ");
  // The comparison ignores the blanks that pad the text to its 64 characters; view() shows them,
  // as used further down.
  EXPECT_EQ(text, "2.5 REMARK");
  Text<68> p1;
  Text<80> p2;
  // The 100-character record leaves only 32 columns for the A80; the rest of p2 becomes blanks.
  io->read(3, "(A68,A80)", p1, p2);
  EXPECT_EQ(p1, std::string(68, 'a'));
  EXPECT_EQ(p2, std::string(32, 'b'));

  put("S.DAT", "ABCDE\nABCDE\n");
  ASSERT_TRUE(io->open(8, "S.DAT", OpenStatus::Old, false));
  Text<4> wide;
  Text<2> narrow;
  io->read(8, "(A2)", wide);    // w < n: the field, then blanks
  io->read(8, "(A5)", narrow);  // w >= n: the rightmost n characters
  EXPECT_EQ(wide.view(), "AB  ");
  EXPECT_EQ(narrow.view(), "DE");
}

TEST_F(FileFixture, ArraysOfTextsElementByElement) {
  // Each text of the array is one item: runs within a descriptor, across descriptors, a
  // narrower field (then blanks), a wider one (its rightmost characters), past the record.
  put("T.DAT", "AB CDEFGHIJK\nXYZ\n");
  ASSERT_TRUE(io->open(8, "T.DAT", OpenStatus::Old, false));
  std::array<Text<2>, 4> pairs;
  Text<1> after;
  // The fields are AB, a skipped blank, CD, EF, G and HIJ. The last goes to the one-character
  // text, which keeps the J.
  io->read(8, "(A2,1X,2A2,A1,A3)", pairs, after);
  EXPECT_EQ(pairs[0].view(), "AB");
  EXPECT_EQ(pairs[1].view(), "CD");
  EXPECT_EQ(pairs[2].view(), "EF");
  EXPECT_EQ(pairs[3].view(), "G ");
  EXPECT_EQ(after.view(), "J");
  std::array<Text<2>, 2> more;
  // The A3 takes the whole record, so the A2 lies past its end and yields blanks.
  io->read(8, "(A3,A2)", more);
  EXPECT_EQ(more[0].view(), "YZ");
  EXPECT_EQ(more[1].view(), "  ");
}

TEST_F(FileFixture, TwoRecordSheetLayoutAndCardArrays) {
  std::string r1 =
      std::string(24, ' ') + "123456789" + "   " + "SMITH JOHN    " + "      " + "   101" + " 7";
  std::string r2 = "1234" + std::string(70, ' ') + " " + "21111";
  put("X.SAN", r1 + "\r\n" + r2 + "\r\n");
  ASSERT_TRUE(io->open(4, "X.SAN", OpenStatus::Old, true));
  Text<9> id;
  Text<4> n1, n2, n3;
  Text<2> n4;
  std::int32_t section = 0, code = 0;
  // Filled with -1 so that a 0 read from blank columns differs from an element never set.
  std::vector<std::int16_t> ans(37, -1);
  Text<5> exam;
  // The slash moves to the second record, where 37 fields of 2 take columns 1 to 74, a blank
  // follows, and the exam number is in 76 to 80.
  io->read(4, "(24X,A9,3X,3A4,A2,6X,I6,I2,/,37I2,1X,A5)", id, n1, n2, n3, n4, section, code,
           shorts(ans), exam);
  EXPECT_EQ(id, "123456789");
  EXPECT_EQ(n1, "SMIT");
  EXPECT_EQ(n3.view(), "HN  ");
  EXPECT_EQ(section, 101);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(ans[0], 12);
  EXPECT_EQ(ans[1], 34);
  EXPECT_EQ(ans[2], 0);
  EXPECT_EQ(exam, "21111");

  put("C.QUE", "SHORT\n");
  ASSERT_TRUE(io->open(3, "C.QUE", OpenStatus::Old, false));
  // The question marks must all go: the 75 elements beyond the short record are set to blanks.
  std::vector<char> card(80, '?');
  io->read(3, "(80A1)", chars(std::span<char>(card)));
  EXPECT_EQ(std::string(card.begin(), card.end()), "SHORT" + std::string(75, ' '));
}

TEST_F(FileFixture, ReversionReadsTheNextRecord) {
  put("R.DAT", "  1  2  3\n  4  5\n");
  ASSERT_TRUE(io->open(9, "R.DAT", OpenStatus::Old, false));
  std::vector<std::int32_t> v(4, 0);
  // Two fields per pass for four variables: the 3 at the end of the first record is skipped, since
  // reversion goes on with the next record.
  io->read(9, "(2I3)", ints(std::span<std::int32_t>(v)));
  EXPECT_EQ(v, (std::vector<std::int32_t>{1, 2, 4, 5}));
}

TEST_F(FileFixture, ReversionMeetsTheEndOrABadField) {
  put("R.DAT", "  1  2\n  A\n");
  ASSERT_TRUE(io->open(9, "R.DAT", OpenStatus::Old, false));
  std::vector<std::int32_t> v(4, 0);
  // The first record fills two variables; the field with the A fails on the second. Values stored
  // before the error stay.
  EXPECT_EQ(io->try_read(9, "(2I3)", ints(std::span<std::int32_t>(v))), ReadStatus::Error);
  EXPECT_EQ(v, (std::vector<std::int32_t>{1, 2, 0, 0}));
  // The record with the bad field counts as taken, so the next read starts past the last line.
  EXPECT_EQ(io->try_read(9, "(2I3)", ints(std::span<std::int32_t>(v))), ReadStatus::End);
  io->rewind(9);
  Text<3> t;
  // The three fields would need three records. The second is stored in t before the second slash
  // finds no more.
  EXPECT_EQ(io->try_read(9, "(A,2(/,A))", t, t, t), ReadStatus::End);  // a / past the last line
  EXPECT_EQ(t, "  A");

  put("S.DAT", "  3  4\n");
  ASSERT_TRUE(io->open(8, "S.DAT", OpenStatus::Old, false));
  // Reversion asks for a second record that is not there. The status is End although 3 and 4 were
  // stored.
  EXPECT_EQ(io->try_read(8, "(2I3)", ints(std::span<std::int32_t>(v))), ReadStatus::End);
  EXPECT_EQ(v, (std::vector<std::int32_t>{3, 4, 0, 0}));
}

TEST_F(FileFixture, ConversionErrorsAndEndOfFile) {
  put("B.DAT", "1A2\n");
  ASSERT_TRUE(io->open(4, "B.DAT", OpenStatus::Old, true));
  std::int32_t v = 0;
  EXPECT_EQ(io->try_read(4, "(I3)", v), ReadStatus::Error);
  EXPECT_EQ(io->try_read(4, "(I3)", v), ReadStatus::End);
  // Goes back to the start so that the same field now fails through read(), which ends the run
  // with a message instead of returning a status.
  io->rewind(4);
  EXPECT_EQ(EndStatus([&] { io->read(4, "(I3)", v); }), exit_status::kRecordError);
  EXPECT_NE(scr.str().find("UNREADABLE FIELD '1A2' ON UNIT 4, FILE B.DAT, LINE 1"),
            std::string::npos)
      << scr.str();
  // The bad record is used up, so this read meets the end of the file, and read() ends the run for
  // that as well.
  try {
    io->read(4, "(I3)", v);
    FAIL();
  } catch (const RunEnded&) {
  }
  EXPECT_NE(scr.str().find("END OF FILE ON UNIT 4, FILE B.DAT, AFTER LINE 1"), std::string::npos)
      << scr.str();
}

TEST_F(FileFixture, ACallerThatTakesTheEndBranchLeavesTheErrorToTheLayer) {
  put("G.SAN", "  7\n  X\n");
  ASSERT_TRUE(io->open(4, "G.SAN", OpenStatus::Old, true));
  std::int32_t v = 0;
  // Stands for a caller's reading loop: it handles End itself and passes any other status to
  // check_read(), which returns after Ok and ends the run after Error.
  auto next = [&] {
    ReadStatus st = io->try_read(4, "(I3)", v);
    if (st == ReadStatus::End) return false;
    io->check_read(4, st);
    return true;
  };
  EXPECT_TRUE(next());
  EXPECT_EQ(v, 7);
  EXPECT_EQ(EndStatus(next), exit_status::kRecordError);
  EXPECT_EQ(Lines(scr.str()), V{" UNREADABLE FIELD '  X' ON UNIT 4, FILE G.SAN, LINE 2"});
  EXPECT_FALSE(next());  // the end is the caller's own branch
  // Still one line: the End taken by the caller printed nothing.
  EXPECT_EQ(Lines(scr.str()).size(), 1u);
}

TEST_F(FileFixture, FreeFormInput) {
  put("M.MNU", "2.5\n  2 , 3\n\n 4\n.25 X\n1.0E+08\nabc\n");
  ASSERT_TRUE(io->open(1, "M.MNU", OpenStatus::Old, false));
  float w = 0;
  io->read_free(1, w);
  EXPECT_EQ(w, 2.5f);
  std::int32_t a = 0, b = 0, c = 0;
  // The values come from three lines: 2 and 3 from the first, none from the empty one, 4 from the
  // next.
  io->read_free(1, a, b, c);  // goes on over the empty line to the next one
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 4);
  // The X is never looked at, because one variable is satisfied by the .25.
  io->read_free(1, w);  // each read starts a new record; the rest of a record is dropped
  EXPECT_EQ(w, 0.25f);
  io->read_free(1, w);
  EXPECT_EQ(w, 1.0e8f);
  EXPECT_EQ(io->try_read_free(1, a), ReadStatus::Error);
  // The line with abc was taken by the failed read, so nothing is left.
  EXPECT_EQ(io->try_read_free(1, a), ReadStatus::End);
}

TEST_F(FileFixture, WriteEachGivesEveryUnitTheRecordsOfOneWrite) {
  ASSERT_TRUE(io->open(12, "P.OUT", OpenStatus::Unknown, true));
  ASSERT_TRUE(io->open(7, "P.GRA", OpenStatus::Unknown, true));
  // This extra record goes to unit 12 alone, so that the two files stand at different lines before
  // the common write.
  io->write(12, "('1')");
  const Layout& lay = layout("(1X,I3,2X,A4,/,' AVERAGE',F6.2)");
  io->write_each({12, 7, kScreen}, lay, 42, "SMITH", 61.25f);
  // The slash makes two records of the one write, so unit 12 stands at 1 + 2 = 3 and unit 7 at 2.
  EXPECT_EQ(io->line_number(12), 3);
  EXPECT_EQ(io->line_number(7), 2);
  EXPECT_EQ(get("P.OUT"), "1\r\n  42  SMIT\r\n AVERAGE 61.25\r\n");
  EXPECT_EQ(get("P.GRA"), "  42  SMIT\r\n AVERAGE 61.25\r\n");
  EXPECT_EQ(scr.str(), "  42  SMIT\r\n AVERAGE 61.25\r\n");
}

}  // namespace
}  // namespace mcexam
