/*
 * Checks the conversions between exam numbers, five-digit codes and text, and the comparison of
 * characters. ExamCode takes number and code by reference and its direction decides which one is
 * written, so Encode and Decode wrap it and return the written one. Most tests run a table of
 * cases, and several start the output at a value that no case expects, so a call that writes
 * nothing fails.
 */
#include "versions/exam_codes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace mcexam {
namespace {

int Encode(int n) {
  int code = -1;
  ExamCode(n, code, 1);
  return code;
}

int Decode(int code) {
  int n = -1;
  ExamCode(n, code, -1);
  return n;
}

// Each code digit is a base-5 digit plus 1, the lowest in the ten-thousands place: 7 is 2 + 1 * 5,
// so 2, 1, 0, 0, 0 become 32111.
TEST(ExamCodeTest, EncodesTheLowestBase5DigitFirst) {
  struct Case {
    int n, code;
  };
  for (const Case& c :
       {Case{0, 11111}, Case{1, 21111}, Case{2, 31111}, Case{4, 51111}, Case{5, 12111},
        Case{25, 11211}, Case{624, 55551}, Case{625, 11112}, Case{3124, 55555}}) {
    EXPECT_EQ(Encode(c.n), c.code) << "exam " << c.n;
  }
  int n = 7;
  int code = 0;
  ExamCode(n, code, 0);  // direction 0 also encodes, and leaves N alone
  EXPECT_EQ(code, 32111);
  EXPECT_EQ(n, 7);
}

TEST(ExamCodeTest, EveryExamNumberSurvivesTheRoundTrip) {
  // 3124 is 5^5 - 1, the highest number that five base-5 digits hold.
  for (int n = 0; n <= 3124; ++n) {
    int code = Encode(n);
    ASSERT_EQ(Decode(code), n) << "exam " << n << ", code " << code;
    for (int rest = code; rest > 0; rest /= 10) {
      ASSERT_GE(rest % 10, 1) << code;
      ASSERT_LE(rest % 10, 5) << code;
    }
  }
}

TEST(ExamCodeTest, DecodesMisgriddedCodes) {
  struct Case {
    int code, n;
  };
  // From the left, digit - 1 is weighted by 1, 5, 25, 125 and 625, so 17111 gives 6 * 5 = 30.
  for (const Case& c : {
           Case{21110, 1},  // a units digit 0 counts as 1
           Case{11110, 0},
           Case{20111, 3126},  // a 0 anywhere else makes the code invalid
           Case{11011, 3126},
           Case{11101, 3126},
           Case{0, 3126},
           Case{1111, 3126},  // four digits: the ten-thousands digit is 0
           Case{-21111, 3126},
           Case{61111, 5},  // digits above 5 count at face value
           Case{12111, 5},
           Case{17111, 30},
           Case{99999, 8 + 8 * 5 + 8 * 25 + 8 * 125 + 8 * 625},
           Case{55555, 3124},
       }) {
    EXPECT_EQ(Decode(c.code), c.n) << "code " << c.code;
  }
}

TEST(TextToIntTest, ReadsTheLeadingDigits) {
  struct Case {
    std::string text;
    int value;
  };
  // The last text has 41 characters: the 40th is the 1 and the 2 is cut off, hence 1 and not 12.
  for (const Case& c : {
           Case{" 12", -11},  // a leading blank
           Case{"", -11}, Case{"19999:9999", 19999}, Case{"ALL", 0}, Case{"12.5", 12},
           Case{"-5", 0}, Case{"+5", 0}, Case{"0042", 42}, Case{"7 8", 7}, Case{"3124", 3124},
           Case{std::string(39, '0') + "12", 1},  // only 40 characters are read
       }) {
    int value = 999;
    TextToInt(c.text, value);
    EXPECT_EQ(value, c.value) << "'" << c.text << "'";
  }
}

TEST(IntToTextTest, WritesTheMagnitudeLeftJustifiedAndConsumesTheNumber) {
  struct Case {
    int n;
    std::string text;
  };
  // The magnitude of INT_MIN is one more than INT_MAX, so negating it as an int would overflow.
  for (const Case& c :
       {Case{0, "0"}, Case{7, "7"}, Case{-305, "305"}, Case{1000, "1000"}, Case{3124, "3124"},
        Case{INT_MAX, "2147483647"}, Case{INT_MIN, "2147483648"}}) {
    // The call leaves its argument at 0, so it gets a copy and the messages can still show the
    // case's number.
    int n = c.n;
    Text<40> text = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
    int len = -1;
    IntToText(n, text, len);
    EXPECT_EQ(text, Text<40>(c.text)) << c.n;  // blank-padded to 40
    EXPECT_EQ(text.view(), c.text + std::string(40 - c.text.size(), ' ')) << c.n;
    EXPECT_EQ(len, static_cast<int>(c.text.size())) << c.n;
    EXPECT_EQ(n, 0) << c.n;
  }
}

TEST(CompareCharsTest, ComparesCharacterCodesUnsigned) {
  struct Case {
    std::string a, b;
    int n, result;
  };
  // The result is 0 for equal, 1 when the first text is smaller and 2 when it is larger.
  for (const Case& c : {
           Case{" ", "A", 1, 1},  // a blank has the smaller code
           Case{"A", " ", 1, 2},
           Case{"ABC", "ABC", 3, 0},
           Case{"ABC", "ABD", 3, 1},
           Case{"ABC", "ABD", 2, 0},  // only N characters count
           Case{"B", "A", 1, 2},
           Case{"a", "A", 1, 2},
           Case{"\xE9", "a", 1, 2},  // codes above 127 are larger, not negative
           Case{"X", "X", 0, 0},
       }) {
    EXPECT_EQ(CompareChars(c.a, c.b, c.n), c.result) << "'" << c.a << "' '" << c.b << "'";
  }
}

}  // namespace
}  // namespace mcexam
