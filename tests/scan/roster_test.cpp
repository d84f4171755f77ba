// The class roster: RFC 4180 records with their quoting, a student's name by the number read
// from a sheet, and the files that are not a roster.
#include "scan/roster.h"

#include <gtest/gtest.h>

#include <string>

namespace mcexam::scan {
namespace {

TEST(Roster, NamesByTheNumberReadFromASheet) {
  const std::string csv =
      "\xEF\xBB\xBF"  // as a spreadsheet saves it
      "Student number,Name,Email\r\n"
      "200412337,\"Garcia, Maria\",m@example.edu\r\n"
      "  200412374 ,Nguyen Tuan\r\n"
      "\r\n"
      "012345,\"O'Neil \"\"Jo\"\" Smith-Brown\"\n"
      "777,\"Two\r\nLines\"\n"
      "98765,  Müller   Anna  ";  // no line end at the end
  std::string error;
  std::optional<Roster> r = Roster::Parse(csv, "CLASS.CSV", error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->size(), 5u);
  struct Case {
    const char* number;  // as the sheet's nine columns hold it
    const char* name;    // as the sheet's name field holds it, or "-" for none
  } cases[] = {
      {"200412337", "GARCIA, MARIA"},
      {"200412374", "NGUYEN TUAN"},
      {"12345    ", "O'NEIL JO SMIT"},  // leading zeros and the blank columns count for nothing
      {"000012345", "O'NEIL JO SMIT"},
      {"777      ", "TWOLINES"},
      {"98765    ", "MLLER ANNA"},  // letters outside A-Z left out
      {"200412338", "-"},
      {"         ", "-"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> name = r->NameOf(c.number);
    EXPECT_EQ(name.value_or("-"), c.name) << c.number;
  }
}

TEST(Roster, FilesThatAreNotARoster) {
  struct Case {
    const char* what;
    std::string csv;
    std::string error;
  } cases[] = {
      {"empty", "", "CLASS.CSV IS EMPTY: A HEADER LINE AND ONE LINE PER STUDENT ARE EXPECTED"},
      {"a number without a name", "number,name\n123,Lee\n456\n",
       "CLASS.CSV LINE 3: A STUDENT NUMBER AND A NAME ARE EXPECTED, SEPARATED BY A COMMA"},
      {"a number with a letter", "number,name\n12a4,Lee\n",
       "CLASS.CSV LINE 2: \"12a4\" IS NOT A STUDENT NUMBER OF AT MOST 9 DIGITS"},
      {"a number of ten digits", "number,name\n1234567890,Lee\n",
       "CLASS.CSV LINE 2: \"1234567890\" IS NOT A STUDENT NUMBER OF AT MOST 9 DIGITS"},
      {"a quoted number over two lines", "number,name\n\"1\n2\",Lee\n",
       "CLASS.CSV LINE 2: \"1\n2\" IS NOT A STUDENT NUMBER OF AT MOST 9 DIGITS"},
      {"the same student twice", "number,name\n0123,Lee\n\n123,Ann\n",
       "CLASS.CSV LINE 4: STUDENT NUMBER 123 IS ON LINE 2 TOO"},
      {"a quote left open", "number,name\n123,\"Lee\n456,Ann\n",
       "CLASS.CSV LINE 2: A QUOTED FIELD IS NOT CLOSED"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Roster::Parse(c.csv, "CLASS.CSV", error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  // The line numbers go on after a quoted field over two lines.
  std::string error;
  EXPECT_FALSE(Roster::Parse("number,name\n1,\"A\nB\"\nx,C\n", "R", error));
  EXPECT_EQ(error, "R LINE 4: \"x\" IS NOT A STUDENT NUMBER OF AT MOST 9 DIGITS");
}

}  // namespace
}  // namespace mcexam::scan
