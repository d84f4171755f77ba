/*
 * Checks how the five options of one question are set out in 80-column lines: a small bank is
 * loaded from cards, the order of the options is set by hand, and the lines that come back are
 * compared. The layout is one run of characters in which a new line starts after every 80, so it
 * is cut up before comparing. The last test takes the same path until the buffer is full and the
 * run ends with a message.
 */
#include "SEXAM/exam_printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_fixture.h"

namespace mcexam {
namespace {

using testing::Bank;
using testing::kLoaded;
using testing::Listing;
using testing::P;

// The lines of OUTPUT(1..used), blanks on the right dropped.
Listing OutputLines(const Table<char, 2000>& OUTPUT, int used) {
  Listing lines;
  for (int b = 0; b < used; b += 80) {
    // The last line may be short: 325 characters give four pieces of 80 and one of 5, so nothing
    // past `used` is read.
    int n = used - b < 80 ? used - b : 80;
    lines.push_back(std::string(TrimRight(std::string_view(&OUTPUT(b + 1), static_cast<std::size_t>(n)))));
  }
  return lines;
}

struct Layout1 {
  explicit Layout1(const Listing& cards, std::vector<int> order = {1, 2, 3, 4, 5}) : bank(cards) {
    EXPECT_EQ(bank.load(1), kLoaded);
    // AV(k, 1) is the bank's number of the option printed under label k: {3, 1, 2, 5, 4} prints
    // option 3 after "(1)".
    for (int k = 1; k <= 5; ++k) bank.run->ver.AV(k, 1) = order[static_cast<std::size_t>(k - 1)];
  }
  // Sets `used` too, so a test must call this before it looks at the length.
  Listing lay_out() {
    used = LayOutOptions(*bank.run, 1, OUTPUT);
    return OutputLines(OUTPUT, used);
  }
  Bank bank;
  Table<char, 2000> OUTPUT;
  int used = 0;
};

TEST(LayOutOptions, ShortOptionsRunOnOneLineUnderTheirPrintedLabels) {
  Layout1 l({"QQ", "AA 1 (1) A (2) BB (3) C (4) D (5) E"});
  EXPECT_EQ(l.lay_out(), Listing{"(1) A (2) BB (3) C (4) D (5) E"});
  EXPECT_EQ(l.used, 30);

  Layout1 shuffled({"QQ", "AA 1 (1) A (2) BB (3) C (4) D (5) E"}, {3, 1, 2, 5, 4});
  EXPECT_EQ(shuffled.lay_out(), Listing{"(1) C (2) A (3) BB (4) E (5) D"});
}

TEST(LayOutOptions, OnePerLineWhenTheAnswerCardSaysS) {
  Layout1 l({"QQ", "AA S 2 (1) A (2) BB (3) C (4) D (5) E"}, {5, 4, 3, 2, 1});
  EXPECT_EQ(l.lay_out(), (Listing{"(1) E", "(2) D", "(3) C", "(4) BB", "(5) A"}));
  EXPECT_EQ(l.used, 4 * 80 + 5);
}

TEST(LayOutOptions, LongOptionsBreakAtBlanksOrSplitWords) {
  // 200 characters without a blank: 57 after the label, then 61, 61 and 21.
  std::string x200(200, 'X');
  // "AA 1 (1) " takes 9 columns, so 71 characters fill the card and the word runs on in column 1
  // of the next: 71 + 80 + 49 = 200.
  Layout1 split({"QQ", "AA 1 (1) " + x200.substr(0, 71), x200.substr(71, 80),
                 x200.substr(151) + " (2) B (3) C (4) D (5) E"});
  EXPECT_EQ(split.bank.option(1, 1), x200);
  EXPECT_EQ(split.lay_out(), (Listing{"(1) " + std::string(57, 'X'), std::string(61, 'X'),
                                      std::string(61, 'X'),
                                      std::string(21, 'X') + " (2) B (3) C (4) D (5) E"}));

  // Broken at a blank, which goes to the next line.
  std::string words = std::string(70, 'A') + " " + std::string(20, 'B');
  Layout1 broken({"QQ", "AA 1 (1) " + words.substr(0, 71), words.substr(71) + " (2) B (3) C (4) D (5) E"});
  EXPECT_EQ(broken.lay_out(), (Listing{"(1) " + std::string(70, 'A'),
                                       " " + std::string(20, 'B') + " (2) B (3) C (4) D (5) E"}));
}

TEST(LayOutOptions, ALongFirstWordTakesTheLabelToANewLine) {
  // Option 1 leaves the line at column 59; 59 + word + 4 must stay below 80.
  std::string a55(55, 'A');
  Layout1 fits({"QQ", "AA 1 (1) " + a55, "(2) " + std::string(16, 'W') + " (3) C (4) D (5) E"});
  EXPECT_EQ(fits.lay_out(), (Listing{"(1) " + a55 + " (2) " + std::string(16, 'W'), "(3) C (4) D (5) E"}));
  // One character more than fits: 59 + 16 + 4 = 79 stays on the line, 59 + 17 + 4 = 80 does not.
  Layout1 moves({"QQ", "AA 1 (1) " + a55, "(2) " + std::string(17, 'W') + " (3) C (4) D (5) E"});
  EXPECT_EQ(moves.lay_out(), (Listing{"(1) " + a55, "(2) " + std::string(17, 'W') + " (3) C (4) D (5) E"}));
}

TEST(LayOutOptions, OptionsBeyond2000CharactersEndTheRun) {
  struct Case {
    const char* what;
    Listing cards;
    Listing first;  // the first of the 25 lines printed
  };
  // 2100 characters in option 1; and 1521 characters that end exactly on line 25, after
  // which option 2's label would go past the buffer.
  Listing huge{"QQ", "AA 1 (1) " + std::string(71, 'X')};
  for (int i = 0; i < 25; ++i) huge.push_back(std::string(80, 'X'));
  huge.push_back(std::string(29, 'X') + " (2) B (3) C (4) D (5) E");
  Listing full{"QQ", "AA S 1 (1) " + std::string(69, 'X')};
  for (int i = 0; i < 18; ++i) full.push_back(std::string(80, 'X'));
  full.push_back(std::string(12, 'X') + " (2) B (3) C (4) D (5) E");
  for (const Case& c : std::vector<Case>{{"2100 characters", huge, {}}, {"label at 2001", full, {}}}) {
    Layout1 l(c.cards);
    try {
      l.lay_out();
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const RunEnded& e) {
      EXPECT_EQ(e.status, exit_status::kFailed);
    }
    Listing out = l.bank.out();
    // The 25 lines of the full buffer are printed before the message. The size is asserted because
    // the indexes below go up to 25.
    ASSERT_EQ(out.size(), 26u) << c.what;
    EXPECT_EQ(out[0], P("(1) " + std::string(57, 'X'))) << c.what;
    EXPECT_EQ(out[24], P(std::string(61, 'X'))) << c.what;
    EXPECT_EQ(out[25], " THE ANSWER TO THE ABOVE QUESTION EXCEEDS THE 2000 CHARACTER LIMIT");
  }
}

}  // namespace
}  // namespace mcexam
