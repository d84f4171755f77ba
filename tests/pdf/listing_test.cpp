// Records of a listing file and their placement on pages: carriage control, form feeds,
// blank lines and pages that overflow.
#include "pdf/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mcexam::pdf {
namespace {

using Lines = std::vector<std::string>;

// The pages as text, one string per line down to the last visible one, "" for a blank line.
std::vector<Lines> Text(const PageLayout& layout) {
  std::vector<Lines> pages;
  for (const Page& p : layout.pages) {
    Lines& lines = pages.emplace_back();
    for (const PlacedLine& l : p.lines) {
      lines.resize(static_cast<std::size_t>(l.line - 1));
      lines.emplace_back(l.text);
    }
  }
  return pages;
}

PageLayout LayOut(const Lines& records, int limit = kUnlimitedLines) {
  std::vector<std::string_view> views(records.begin(), records.end());
  return LayOutPages(views, limit);
}

TEST(ListingRecords, LineEndsCarriageReturnsAndControlZ) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> records;
  } cases[] = {
      {"CR LF", "\fA\r\n B\r\n\r\n", {"\fA", " B", ""}},
      {"LF alone", " A\n B\n", {" A", " B"}},
      {"mixed", " A\r\n B\n C\r\n", {" A", " B", " C"}},
      {"last line unended", " A\r\n B", {" A", " B"}},
      {"CR inside a record stays", " A\rB\r\n", {" A\rB"}},
      {"control-Z ends the file", " A\r\n B\x1a C\r\n", {" A", " B"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> got = SplitRecords(c.file);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.records) << c.name;
  }
}

TEST(ListingPages, CarriageControl) {
  struct Case {
    const char* name;
    Lines records;
    std::vector<Lines> pages;
  } cases[] = {
      {"column 1 is not printed, trailing blanks dropped",
       {" ONE   ", "XTWO", "", "  THREE"},
       {{"ONE", "TWO", "", " THREE"}}},
      {"0 leaves a blank line", {" A", "0B", "0C"}, {{"A", "", "B", "", "C"}}},
      {"1 starts a page", {" A", "1B", " C"}, {{"A"}, {"B", "C"}}},
      {"a form-feed record starts a page and prints no line",
       {"\f", " A", " B", "\f", " C"},
       {{"A", "B"}, {"C"}}},
      {"a 1 right after a form feed makes no second page",
       {" A", "\f", "1B", " C"},
       {{"A"}, {"B", "C"}}},
      {"a listing opening with 1 or a form feed has no empty first page", {"\f", "1A"}, {{"A"}}},
      {"two form feeds make one break", {" A", "\f", "\f", " B"}, {{"A"}, {"B"}}},
      {"a form feed at the end makes no empty page", {" A", "\f"}, {{"A"}}},
      {"text after a form feed in column 1", {" A", "\fBC"}, {{"A"}, {"BC"}}},
      // A "1" record with nothing else is a blank line at the top of its page: two of them
      // give a page holding nothing, as the printer would feed that sheet too.
      {"an empty 1 record is a blank line on a new page", {"1", "1", " A"}, {{}, {"", "A"}}},
      {"0 at the top of a page keeps its blank line", {" A", "\f", "0B"}, {{"A"}, {"", "B"}}},
      {"an empty listing is one empty page", {}, {{}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(LayOut(c.records)), c.pages) << c.name;
}

TEST(ListingPages, OverflowStartsANewPageWithoutCarryingBlankLines) {
  struct Case {
    const char* name;
    Lines records;
    std::vector<Lines> pages;
  } cases[] = {
      {"five lines on pages of three",
       {" 1", " 2", " 3", " 4", " 5"},
       {{"1", "2", "3"}, {"4", "5"}}},
      {"blank lines at the break are dropped",
       {" 1", " 2", " 3", "", "", " 4"},
       {{"1", "2", "3"}, {"4"}}},
      {"a 0 line goes over with its blank line, which is dropped",
       {" 1", " 2", "03"},
       {{"1", "2"}, {"3"}}},
      {"blank lines at the end of a full page do not make a page",
       {" 1", " 2", " 3", "", "", "\f", " 4"},
       {{"1", "2", "3"}, {"4"}}},
      {"a 1 record after an overflow takes the page the overflow began",
       {" 1", " 2", " 3", "", "1", " 4"},
       {{"1", "2", "3"}, {"", "4"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(LayOut(c.records, 3)), c.pages) << c.name;

  // A page broken by overflow is marked so; a page the listing begins is not.
  PageLayout l = LayOut({" 1", " 2", " 3", " 4", "1A"}, 3);
  ASSERT_EQ(l.pages.size(), 3u);
  EXPECT_FALSE(l.pages[0].overflow);
  EXPECT_TRUE(l.pages[1].overflow);
  EXPECT_FALSE(l.pages[2].overflow);
}

TEST(ListingPages, WidestLineAndLongestPage) {
  // Widths count the printed columns: column 1 and trailing blanks or control characters
  // do not count. The longest page runs to its last visible line.
  PageLayout l = LayOut({"\f", " " + std::string(90, 'X') + "   ", "X" + std::string(91, ' '),
                         "0" + std::string(85, 'Y') + "\r\t", "", "", "", "\f", " A"});
  EXPECT_EQ(l.widest, 90);
  EXPECT_EQ(l.longest, 4);

  EXPECT_EQ(LayOut({"\f", "  " + std::string(90, 'X')}).widest, 91);
  EXPECT_EQ(LayOut({}).widest, 0);
  EXPECT_EQ(LayOut({}).longest, 0);
}

}  // namespace
}  // namespace mcexam::pdf
