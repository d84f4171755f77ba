// Field conversion case by case: I and F fields and free-form values as written, integer
// fields under both blank rules and free-form integer and real tokens as read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/records_internal.h"

namespace mcexam {
namespace {

// NaN is checked only through the text it formats to, since it compares unequal even to itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Both formats fill exactly w columns, right justified, and give w asterisks when the value does
// not fit, never a shortened number.
TEST(FieldFormat, IntegersAndReals) {
  struct Case {
    std::int64_t v;
    int w;
    const char* want;
  };
  // Rows sit on both sides of each limit: 99999 just fills I5 and 100000 gives five asterisks. The
  // smallest 64-bit integer needs 20 columns, 19 digits and a sign; its magnitude has no positive
  // 64-bit counterpart, so negating it before taking the digits would overflow.
  for (const Case& c :
       std::vector<Case>{{1000, 3, "***"},
                         {-12, 3, "-12"},
                         {-123, 3, "***"},
                         {0, 3, "  0"},
                         {5, 12, "           5"},
                         {-1, 1, "*"},
                         {99999, 5, "99999"},
                         {0, 1, "0"},
                         {-1, 2, "-1"},
                         {100000, 5, "*****"},
                         {-99999, 6, "-99999"},
                         {-99999, 5, "*****"},  // the sign needs a column
                         {std::numeric_limits<std::int64_t>::min(), 20, "-9223372036854775808"},
                         {std::numeric_limits<std::int64_t>::min(), 19, "*******************"},
                         {std::numeric_limits<std::int64_t>::max(), 19, "9223372036854775807"},
                         {-9, 1, "*"},
                         {10, 4, "  10"}})
    EXPECT_EQ(FormatI(c.v, c.w), c.want) << c.v << " in I" << c.w;

  struct RealCase {
    double v;
    // The width w counts the sign and the point as well as the digits; d is the number of digits
    // after the point.
    int w, d;
    const char* want;
  };
  // Rounding comes before fitting: 9.96 in F4.1 becomes 10.0 and fills the field, while 99.96
  // becomes 100.0, five columns, and gives asterisks. The zero before the point is dropped only
  // when the width is short: 0.5 is " 0.5" in F4.1, "0.5" in F3.1 and ".5" in F2.1. Infinity gives
  // asterisks even where the word would be no wider than the number, but NaN is spelled out if
  // three columns are there.
  for (const RealCase& c : std::vector<RealCase>{
           {0.5, 4, 1, " 0.5"},
           {-0.5, 3, 1, "-.5"},
           {0.5, 3, 1, "0.5"},
           {0.5, 2, 1, ".5"},
           {-0.04, 5, 1, " -0.0"},  // a negative value rounding to zero keeps its sign
           {0.125, 5, 2, " 0.12"},  // exact tie, to even
           {0.375, 5, 2, " 0.38"},
           {static_cast<double>(2.675f), 5, 2, " 2.67"},  // the float's exact binary value
           {2.5, 7, 3, "  2.500"},
           {1234.5, 5, 2, "*****"},
           {-1.0, 5, 2, "-1.00"},
           {2.5, 4, 0, "  2."},
           {3.5, 4, 0, "  4."},
           {0.0, 5, 2, " 0.00"},
           {12.345, 4, 2, "****"},
           {9.96, 4, 1, "10.0"},  // rounding carries into a new digit
           {99.96, 4, 1, "****"},
           {-0.96, 4, 1, "-1.0"},
           {0.95, 2, 1, ".9"},    // 0.95 is a little below the tie
           {-0.05, 3, 1, "-.1"},  // the zero goes, the sign stays
           {-0.05, 2, 1, "**"},   // no room even without the zero
           {0.25, 2, 0, "0."},
           {0.25, 1, 0, "."},  // zero with no room for the 0
           {0.75, 1, 0, "*"},  // one: "1." needs two columns
           {-0.0, 6, 2, " -0.00"},
           {1e10, 6, 2, "******"},
           {kNaN, 6, 2, "   NaN"},
           {kNaN, 3, 1, "NaN"},
           {kNaN, 2, 1, "**"},  // too narrow for the word
           {kInf, 6, 2, "******"},
           {-kInf, 6, 2, "******"},
           {1e300, 6, 2, "******"},
       })
    EXPECT_EQ(FormatF(c.v, c.w, c.d), c.want) << c.v << " in F" << c.w << "." << c.d;
}

TEST(FreeForm, IntegerNotation) {
  struct Case {
    std::int64_t v;
    const char* want;
  };
  // The field is always 12 columns: a twelve-digit value fills it, a negative one has room for
  // eleven digits, and a thirteenth digit turns it to asterisks.
  for (const Case& c : std::vector<Case>{{5, "           5"},
                                         {0, "           0"},
                                         {-7, "          -7"},
                                         {-12345678901, "-12345678901"},
                                         {123456789012, "123456789012"},
                                         {1234567890123, "************"}})
    EXPECT_EQ(FreeFormInt(c.v), c.want) << c.v;
}

TEST(FreeForm, RealNotation) {
  struct Case {
    // The value is a float, so the expected text follows from the nearest float and not from the
    // decimal literal.
    float v;
    const char* want;
  };
  // Each result is 16 columns wide with seven significant digits. Magnitudes from 0.1 to below 1E7
  // are written without an exponent, the point moving as needed: 0.2500000, 2.500000, 1234567.
  // with nothing after the point. Zero is also written that way, although it is below 0.1. The
  // literal 9999999.6f is already 10000000 as a float, since floats there are 1 apart, so it lands
  // on the bound where exponents begin. Unlike FormatF, infinity is spelled out.
  for (const Case& c :
       std::vector<Case>{{2.5f, "        2.500000"},
                         {0.25f, "       0.2500000"},
                         {1234567.0f, "        1234567."},
                         {1.0e8f, "    1.000000E+08"},
                         {0.0f, "        0.000000"},
                         {-2.5f, "       -2.500000"},
                         {1.05f, "        1.050000"},
                         {0.05f, "    5.000000E-02"},
                         {9999999.6f, "    1.000000E+07"},
                         {0.1f, "       0.1000000"},  // lowest fixed decade
                         {123456.7f, "        123456.7"},
                         {-1.0e-5f, "   -1.000000E-05"},
                         {1.0e-30f, "    1.000000E-30"},
                         {3.4028235e38f, "    3.402823E+38"},
                         {-0.0f, "       -0.000000"},
                         {std::numeric_limits<float>::quiet_NaN(), "             NaN"},
                         {std::numeric_limits<float>::infinity(), "        Infinity"},
                         {-std::numeric_limits<float>::infinity(), "       -Infinity"}})
    EXPECT_EQ(FreeFormReal(c.v), c.want) << c.v;
}

// ---------------------------------------------------------------------------------------
// Input

// What a variable holds before a parse; one that fails leaves it so.
constexpr std::int64_t kBad = std::numeric_limits<std::int64_t>::min();

TEST(FieldParse, IntegerFieldsUnderBothBlankRules) {
  // One field has two expected values, one for each blank rule; kBad in either means the parse
  // must fail under that rule.
  struct Case {
    const char* field;
    std::int64_t zeros;    // blanks count as zeros
    std::int64_t ignored;  // blanks are passed over
  };
  // As zeros, blanks after a digit multiply by ten: "12  " is 1200 and "1 2" is 102, against 12
  // for both when ignored. The limit is eleven digits, counted after the blanks are applied: 1 and
  // ten blanks gives 10000000000, one more blank is refused, yet both are 1 when blanks are
  // ignored. An empty or blank field is a valid zero.
  for (const Case& c : std::vector<Case>{
           {"  12", 12, 12},
           {"12  ", 1200, 12},
           {" 3", 3, 3},
           {"  ", 0, 0},
           {"", 0, 0},
           {"1 2", 102, 12},
           {"-  5", -5, -5},  // blanks between sign and digits are leading zeros
           {" -1 ", -10, -1},
           {"+7", 7, 7},
           {"  +0", 0, 0},
           {"-", 0, 0},  // a sign alone is zero
           {"-0", 0, 0},
           {"007", 7, 7},
           {"1A2", kBad, kBad},
           {"1-2", kBad, kBad},
           {"--1", kBad, kBad},
           {"+-1", kBad, kBad},
           {"1.5", kBad, kBad},
           {"1\t", kBad, kBad},
           {"99999999999", 99999999999, 99999999999},
           {"-99999999999", -99999999999, -99999999999},
           {"999999999999", kBad, kBad},  // twelve digits
           {"1          ", 10000000000, 1},
           {"1           ", kBad, 1},  // the blanks as zeros make twelve digits
       }) {
    for (bool blank_zero : {true, false}) {
      // Set afresh for each parse, so a value left by the last one cannot pass for a result. With
      // at most eleven digits accepted, no good parse can yield kBad.
      std::int64_t v = kBad;
      bool ok = ParseIntField(c.field, blank_zero, v);
      std::int64_t want = blank_zero ? c.zeros : c.ignored;
      EXPECT_EQ(ok, want != kBad) << "'" << c.field << "' blank_zero=" << blank_zero;
      EXPECT_EQ(v, want) << "'" << c.field << "' blank_zero=" << blank_zero;
    }
  }
}

TEST(FieldParse, IntegersFitTheirItems) {
  std::int32_t i32 = 1;
  std::int16_t i16 = 1;
  float real = 1;
  struct Case {
    // The item refers to the variable it is made from and does not copy it, which is why the
    // checks after the loop can read i32, i16 and real directly.
    InItem item;
    std::int64_t v;
    bool fits;
  };
  // Order matters here: for each integer type the values that fit come first and the refused ones
  // last, so the final checks also show that the refused ones stored nothing.
  for (const Case& c : std::vector<Case>{{i32, 2147483647, true},
                                         {i32, -2147483648LL, true},
                                         {i32, 2147483648LL, false},
                                         {i32, -2147483649LL, false},
                                         {i16, 32767, true},
                                         {i16, -32768, true},
                                         {i16, 32768, false},
                                         {i16, -32769, false},
                                         {real, 99999999999, true}})
    EXPECT_EQ(StoreInt(c.item, 0, c.v), c.fits) << c.v;
  EXPECT_EQ(i32, -2147483648LL);
  EXPECT_EQ(i16, -32768);
  // A real item has no such integer limit and takes the nearest float, here 99999997952; the
  // literal on the right rounds to the same one.
  EXPECT_EQ(real, 99999999999.0f);

  // A refused value leaves the item as it was.
  std::int16_t kept = 5;
  // A plain cast of 40000 to 16 bits would wrap to -25536 instead of being refused.
  EXPECT_FALSE(StoreInt(InItem(kept), 0, 40000));
  EXPECT_EQ(kept, 5);

  char ch = 'x';
  // An integer for a character item is a mistake in the calling program, not bad input, so it
  // throws instead of returning false.
  EXPECT_THROW(StoreInt(InItem(ch), 0, 1), std::logic_error);
}

TEST(FieldParse, FreeFormIntegers) {
  struct Case {
    const char* token;
    std::int64_t want;
  };
  // Tokens are stricter than fields: an empty token, a lone sign or a blank inside is refused,
  // where ParseIntField reads "" and "-" as 0. The eleven-digit limit is the same.
  for (const Case& c : std::vector<Case>{{"12", 12},
                                         {"+12", 12},
                                         {"-12", -12},
                                         {"0012", 12},
                                         {"-0", 0},
                                         {"99999999999", 99999999999},
                                         {"", kBad},
                                         {"+", kBad},  // a sign needs a digit after it
                                         {"-", kBad},
                                         {"1.0", kBad},
                                         {"1E3", kBad},
                                         {"--1", kBad},
                                         {"12X", kBad},
                                         {"1 2", kBad},
                                         {"999999999999", kBad}}) {
    std::int64_t v = kBad;
    bool ok = ParseIntToken(c.token, v);
    EXPECT_EQ(ok, c.want != kBad) << "'" << c.token << "'";
    // A refused token must leave the variable alone, so for those rows the value expected is the
    // kBad it started with.
    EXPECT_EQ(v, c.want) << "'" << c.token << "'";
  }
}

TEST(FieldParse, FreeFormReals) {
  // This works as a marker only while no accepted token in the table stands for -999.
  const float bad = -999.0f;  // as kBad
  struct Case {
    const char* token;
    float want;
  };
  // Digits may be missing on one side of the point but not on both, and an exponent letter, E or D
  // in either case, needs a digit after it: "2.5d-1" is 0.25 but "1E+" is refused. The words for
  // infinity and NaN and the hexadecimal form are refused although the C library's strtof takes
  // them. 1E39 fails instead of becoming infinity.
  for (const Case& c : std::vector<Case>{
           {"2", 2.0f},        {"2.", 2.0f},      {".25", 0.25f},      {"-1.05", -1.05f},
           {"+.5", 0.5f},      {"-.5", -0.5f},    {"2.5E3", 2500.0f},  {"2.5e3", 2500.0f},
           {"2.5D3", 2500.0f}, {"2.5d-1", 0.25f}, {"1.0E+08", 1.0e8f}, {"00.5", 0.5f},
           {"", bad},          {"+", bad},        {"-", bad},          {".", bad},
           {"E3", bad},        {".E3", bad},      {"1E", bad},         {"1E+", bad},
           {"2.5X", bad},      {"abc", bad},      {"inf", bad},        {"Infinity", bad},
           {"nan", bad},       {"0x10", bad},     {"1E39", bad}}) {  // beyond the largest float
    float v = bad;
    bool ok = ParseRealToken(c.token, v);
    EXPECT_EQ(ok, c.want != bad) << "'" << c.token << "'";
    // The comparison is exact, so "-1.05" has to give the same float as the compiler's literal,
    // not merely one close to it.
    EXPECT_EQ(v, c.want) << "'" << c.token << "'";
  }
}

}  // namespace
}  // namespace mcexam
