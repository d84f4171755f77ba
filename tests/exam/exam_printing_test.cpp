/*
 * Runs small card decks through LayOutOptions and PrintExams and compares the printed lines, form
 * feeds included, with listings written out by hand. The layout tests load one question, set the
 * order of its options and read the character buffer back as lines. The printing tests choose a
 * job mode, seed the generator, print, and then check the listing, the answer-key file or the
 * tables. Many cases come in pairs on either side of a limit, so that a shift of one column or one
 * line shows up as a failure.
 */
#include "exam/exam_printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_fixture.h"
#include "versions/random.h"

namespace mcexam {
namespace {

using testing::Bank;
using testing::EndStatus;
using testing::kLoaded;
using testing::Listing;
using testing::P;
using testing::Pad80;

const std::string kAbc = "AA 1 (1) A (2) B (3) C (4) D (5) E";
// What kAbc prints when its options keep their bank order.
const std::string kAbcLine = P("(1) A (2) B (3) C (4) D (5) E");

// The code stands at both sides of the page: five digits fill columns 10 to 14 and again 75 to 79.
std::string Code(int code) {
  std::string c = std::to_string(code);
  return std::string(9, ' ') + c + std::string(60, ' ') + c;
}

// Header cards come before the first question, so their number pushes everything after them down
// the page; the tests use it to bring a question or a version to an exact line.
Listing Header(int lines) {
  Listing cards;
  for (int i = 1; i <= lines; ++i) cards.push_back("   HEADER LINE " + std::to_string(i));
  return cards;
}

// A bank loaded and printed as JMODE says, with NV versions from seeds 19999 and 9999.
struct Printing : Bank {
  Printing(const Listing& cards, JobMode jmode) : Bank(cards) { run->tab.JMODE = jmode; }
  Listing print(int NV, int NQ) {
    // Seeding inside print() makes the drawn numbers the same for each call, so the expected
    // orders can be written down.
    RanSet(run->rng, 19999, 9999);
    PrintExams(*run, NV, NQ);
    return out();
  }
};

// The lines of OUTPUT(1..used), blanks on the right dropped.
Listing OutputLines(const Table<char, 2000>& OUTPUT, int used) {
  // The buffer holds lines of 80 characters end to end, counted from 1, and only the last may be
  // short: with used = 325 the lines begin at 1, 81, 161, 241 and 321, and the last has 5
  // characters. Trailing blanks are dropped here, so a test that needs the exact length checks
  // used as well.
  Listing lines;
  for (int b = 0; b < used; b += 80) {
    int n = used - b < 80 ? used - b : 80;
    lines.push_back(
        std::string(TrimRight(std::string_view(&OUTPUT(b + 1), static_cast<std::size_t>(n)))));
  }
  return lines;
}

// One loaded question laid out on its own. order[k - 1] is the bank option printed under label k,
// so {3, 1, 2, 5, 4} prints option 3 as (1) and option 1 as (2).
struct Layout1 {
  explicit Layout1(const Listing& cards, std::vector<int> order = {1, 2, 3, 4, 5}) : bank(cards) {
    // EXPECT, not ASSERT: the fatal form returns from the function and cannot be used in a
    // constructor.
    EXPECT_EQ(bank.load(1), kLoaded);
    for (int k = 1; k <= 5; ++k) bank.run->ver.AV(k, 1) = order[static_cast<std::size_t>(k - 1)];
  }
  // used is assigned only if LayOutOptions returns. When the layout ends the run instead, used
  // keeps its old value and the printed lines have to be read from bank.out().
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
  // 6 + 7 + 6 + 6 + 5 characters: the blanks between options count, but none follows the last
  // option.
  EXPECT_EQ(l.used, 30);

  Layout1 shuffled({"QQ", "AA 1 (1) A (2) BB (3) C (4) D (5) E"}, {3, 1, 2, 5, 4});
  EXPECT_EQ(shuffled.lay_out(), Listing{"(1) C (2) A (3) BB (4) E (5) D"});
}

TEST(LayOutOptions, OnePerLineWhenTheAnswerCardSaysS) {
  Layout1 l({"QQ", "AA S 2 (1) A (2) BB (3) C (4) D (5) E"}, {5, 4, 3, 2, 1});
  EXPECT_EQ(l.lay_out(), (Listing{"(1) E", "(2) D", "(3) C", "(4) BB", "(5) A"}));
  // Four whole lines and the five characters of the last option.
  EXPECT_EQ(l.used, 4 * 80 + 5);
}

TEST(LayOutOptions, LongOptionsBreakAtBlanksOrSplitWords) {
  // 200 characters without a blank: 57 after the label, then 61, 61 and 21.
  std::string x200(200, 'X');
  // The card's first 9 columns are taken, so the cards hold 71, 80 and 49 of the 200 characters.
  // The first two are filled to column 80 and so join without a blank, which the check of
  // option(1, 1) confirms before the layout is looked at.
  Layout1 split({"QQ", "AA 1 (1) " + x200.substr(0, 71), x200.substr(71, 80),
                 x200.substr(151) + " (2) B (3) C (4) D (5) E"});
  EXPECT_EQ(split.bank.option(1, 1), x200);
  EXPECT_EQ(split.lay_out(),
            (Listing{"(1) " + std::string(57, 'X'), std::string(61, 'X'), std::string(61, 'X'),
                     std::string(21, 'X') + " (2) B (3) C (4) D (5) E"}));

  // Broken at a blank, which goes to the next line.
  std::string words = std::string(70, 'A') + " " + std::string(20, 'B');
  // Character 71 of words is its blank, which falls in column 80 of the first card. The first
  // printed line holds 4 + 70 characters, and the blank opens the second line instead of being
  // dropped.
  Layout1 broken(
      {"QQ", "AA 1 (1) " + words.substr(0, 71), words.substr(71) + " (2) B (3) C (4) D (5) E"});
  EXPECT_EQ(broken.lay_out(), (Listing{"(1) " + std::string(70, 'A'),
                                       " " + std::string(20, 'B') + " (2) B (3) C (4) D (5) E"}));
}

TEST(LayOutOptions, ALongFirstWordTakesTheLabelToANewLine) {
  // Option 1 leaves the line at column 59; 59 + word + 4 must stay below 80.
  std::string a55(55, 'A');
  // 59 + 16 + 4 is 79, and with the blank before (2) the line comes out exactly 80 columns wide,
  // so option 3 has to start a new one.
  Layout1 fits({"QQ", "AA 1 (1) " + a55, "(2) " + std::string(16, 'W') + " (3) C (4) D (5) E"});
  EXPECT_EQ(fits.lay_out(),
            (Listing{"(1) " + a55 + " (2) " + std::string(16, 'W'), "(3) C (4) D (5) E"}));
  // One letter more gives 59 + 17 + 4 = 80, and the label goes down together with its word.
  Layout1 moves({"QQ", "AA 1 (1) " + a55, "(2) " + std::string(17, 'W') + " (3) C (4) D (5) E"});
  EXPECT_EQ(moves.lay_out(),
            (Listing{"(1) " + a55, "(2) " + std::string(17, 'W') + " (3) C (4) D (5) E"}));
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
  // 71 + 25 * 80 + 29 = 2100 characters.
  for (int i = 0; i < 25; ++i) huge.push_back(std::string(80, 'X'));
  huge.push_back(std::string(29, 'X') + " (2) B (3) C (4) D (5) E");
  Listing full{"QQ", "AA S 1 (1) " + std::string(69, 'X')};
  for (int i = 0; i < 18; ++i) full.push_back(std::string(80, 'X'));
  full.push_back(std::string(12, 'X') + " (2) B (3) C (4) D (5) E");
  for (const Case& c :
       std::vector<Case>{{"2100 characters", huge, {}}, {"label at 2001", full, {}}}) {
    Layout1 l(c.cards);
    // The layout ends the run rather than return, and EndStatus hands back the status. The 25 full
    // lines are printed before the message.
    EXPECT_EQ(EndStatus([&] { l.lay_out(); }), exit_status::kFailed);
    Listing out = l.bank.out();
    ASSERT_EQ(out.size(), 26u) << c.what;
    EXPECT_EQ(out[0], P("(1) " + std::string(57, 'X'))) << c.what;
    EXPECT_EQ(out[24], P(std::string(61, 'X'))) << c.what;
    EXPECT_EQ(out[25], " THE ANSWER TO THE ABOVE QUESTION EXCEEDS THE 2000 CHARACTER LIMIT");
  }
}

TEST(PrintExams, ABankWithoutHeaderPrintsNothingBeforeTheFiveEmptyLines) {
  // One question: its key is the first number drawn, its options take the next five,
  // 1346845655 1630778715 2040688023 1384172651 1249687371, so they print as 5 1 4 2 3.
  Printing p({"QQ ONLY", kAbc}, JobMode::Exams);
  // Sorted upward, the five numbers belong to options 5 1 4 2 3. The right answer, bank option 1,
  // therefore stands under label 2, and that 2 is what the answer-key file records.
  EXPECT_EQ(p.print(1, 1),
            (Listing{"\f", Code(21111), "", "", "", "", "", "", "   1." + Pad80("   ONLY"), "",
                     P("(1) E (2) A (3) D (4) B (5) C"), "", ""}));
  EXPECT_EQ(p.ans(), (Listing{" EXAM  EXAM  CORRECT ANSWERS ON STUDENT EXAM", "    1  21111  2"}));
}

TEST(PrintExams, ShortVersionsShareAPageWhenTheFirstEndsByLine38) {
  struct Case {
    int header, NQ;
    int empty;  // empty lines before the second code line; -1: a new page instead
  };
  // Two questions of five lines each: a version ends at line 17 + header lines.
  for (const Case& c : std::vector<Case>{{3, 2, 38}, {21, 2, 2}, {22, 2, -1}, {3, 4, -1}}) {
    // In the two shared cases 18 more header lines leave 36 fewer empty lines, 2 instead of 38.
    // The last case prints only 28 entries for its first version, yet with four questions the
    // second one takes a new page.
    Listing cards = Header(c.header);
    for (int q = 1; q <= c.NQ; ++q) {
      cards.push_back("QQ QUESTION " + std::to_string(q));
      cards.push_back(kAbc);
    }
    Printing p(cards, JobMode::Exams);
    Listing out = p.print(2, c.NQ);
    // Form feed, code line and empty line make the 3; then come the header, five empty lines, four
    // lines a question and a closing one. Two questions under 21 header lines give 3 + 21 + 5 + 8
    // + 1 = 38, which still shares the page.
    std::size_t first_end = 3 + c.header + 5 + 4 * c.NQ + 1;  // lines of the first version
    // Guards the reads below: three lines for a new page, otherwise the gap, the code line and one
    // header line.
    ASSERT_GE(out.size(), first_end + static_cast<std::size_t>(c.empty < 0 ? 3 : c.empty + 2))
        << c.header;
    if (c.empty < 0) {
      EXPECT_EQ(Listing(out.begin() + first_end, out.begin() + first_end + 3),
                (Listing{"\f", Code(31111), ""}))
          << c.header;
    } else {
      for (int i = 0; i < c.empty; ++i) EXPECT_EQ(out[first_end + i], "") << c.header;
      EXPECT_EQ(out[first_end + c.empty], Code(31111)) << c.header;
      // On a shared page the header follows the code line directly; at the top of a new page an
      // empty line stands between them.
      EXPECT_EQ(out[first_end + c.empty + 1], P("   HEADER LINE 1")) << c.header;
    }
  }
}

TEST(PrintExams, AQuestionStartsANewPageWhenItsEstimateDoesNotFit) {
  // Option 5 ends in column 30 of the question's 15th card: the estimate is
  // 1149 * 2 / 80 + 1 = 29.725, so 29 lines; it fits below line 32 but not below line 33.
  for (int header : {25, 26}) {
    Listing cards = Header(header);
    cards.push_back("QQ LONG");
    std::string aa = "AA 1 (1) A (2) B (3) C (4) D (5) ";
    // Filled to column 80, so that option 5 starts on this card and runs on over the next 13.
    cards.push_back(aa + std::string(80 - aa.size(), 'X'));
    for (int i = 3; i <= 14; ++i) cards.push_back(std::string(80, 'X'));
    cards.push_back(std::string(30, 'X'));
    Printing p(cards, JobMode::Proof);
    Listing out = p.print(0, 1);
    const ExamTables& t = p.run->tab;
    // From the start of the question to the end of option 5 are 14 full cards and 29 columns, 14 *
    // 80 + 29. Checking the distance first separates a wrong estimate from a wrong page rule.
    EXPECT_EQ(t.ALOC(2, 5, 1) - t.QLOC(1, 1), 1149);
    std::size_t after_empties = 3 + static_cast<std::size_t>(header) + 5;
    if (header == 25) {
      EXPECT_EQ(out[after_empties], "   1." + Pad80("   LONG"));
    } else {
      // The five empty lines stay on the old page; the new one opens with form feed, code line and
      // empty line, without the header.
      EXPECT_EQ(Listing(out.begin() + after_empties, out.begin() + after_empties + 4),
                (Listing{"\f", Code(21111), "", "   1." + Pad80("   LONG")}));
    }
  }
}

TEST(PrintExams, AnExamJobWithoutVersionsPrintsTheFirstQuestionsInBankOrder) {
  Printing p({"QQ FIRST", kAbc, "RQ1 GROUP A", "AA 2 (1) A (2) B (3) C (4) D (5) E", "RQ1 GROUP B",
              "AA 3 (1) A (2) B (3) C (4) D (5) E", "QQ LAST", kAbc},
             JobMode::Exams);
  Listing out = p.print(0, 4);
  EXPECT_EQ(p.run->tab.NQE, 3);
  // The listing stops after GROUP B, because LAST is the fourth question and NQE is 3. The answer
  // string still has four digits, one for each question of the bank, and the answer-key file has
  // no heading line as it does when versions are printed.
  EXPECT_EQ(out, (Listing{"\f",
                          Code(21111),
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "   1." + Pad80("   FIRST"),
                          "",
                          kAbcLine,
                          "",
                          "   2." + Pad80("    GROUP A"),
                          "",
                          kAbcLine,
                          "",
                          "   3." + Pad80("    GROUP B"),
                          "",
                          kAbcLine,
                          "",
                          "",
                          " CORRECT ANSWERS ON THE PROOF",
                          "    1  21111  1231"}));
  EXPECT_EQ(p.ans(), Listing{"    1  21111  1231"});
}

TEST(PrintExams, TheProofAndTheMasterCopyPrintEveryGroup) {
  const Listing bank = {"QQ FIRST",    kAbc,
                        "RQ1 GROUP A", "AA 2 (1) A (2) B (3) C (4) D (5) E",
                        "RQ1 GROUP B", "AA 3 (1) A (2) B (3) C (4) D (5) E",
                        "QQ LAST",     kAbc};
  struct Case {
    JobMode jmode;
    Listing numbered;  // the first line of every question, in order
  };
  // The proof prints the question number and a period, the master copy the number, a slash and the
  // right answer from the AA card.
  for (const Case& c :
       std::vector<Case>{{JobMode::Proof,
                          {"   1." + Pad80("   FIRST"), "   2." + Pad80("    GROUP A"),
                           "   3." + Pad80("    GROUP B"), "   4." + Pad80("   LAST")}},
                         {JobMode::GradingMaster,
                          {"   1/1" + Pad80("   FIRST"), "   2/2" + Pad80("    GROUP A"),
                           "   3/3" + Pad80("    GROUP B"), "   4/1" + Pad80("   LAST")}}}) {
    Printing p(bank, c.jmode);
    Listing out = p.print(0, 4);
    EXPECT_EQ(p.run->tab.NQE, 3) << "an exam carries three of them";
    Listing numbered;
    // Picks the lines with a digit in column 4 and a period or slash after it. This finds
    // one-digit question numbers only, enough for four questions, and the size check keeps the
    // indexes in range.
    for (const std::string& line : out)
      if (line.size() > 5 && line[3] >= '1' && line[3] <= '9' && (line[4] == '.' || line[4] == '/'))
        numbered.push_back(line);
    EXPECT_EQ(numbered, c.numbered) << static_cast<int>(c.jmode);
  }
}

TEST(PrintExams, TheMasterCopyCarriesTheNoticeAndTheRightAnswers) {
  const std::string dollar(80, '$');
  struct Case {
    int header;
    bool box_on_new_page;        // NLINE + 7 reaches 81
    bool questions_on_new_page;  // the first question's estimate no longer fits
  };
  // Code line, empty line and 72 header cards put NLINE at 74, and 74 + 7 = 81 moves the box. With
  // 71 cards the box still fits and the first question moves instead.
  for (const Case& c : std::vector<Case>{{1, false, false}, {71, false, true}, {72, true, false}}) {
    Listing cards = Header(c.header);
    Listing rest = {"QQ FIRST", "AA 3 (1) A (2) B (3) C (4) D (5) E", "QQ SECOND",
                    "AA 6 (1) A (2) B (3) C (4) D (5) E"};
    cards.insert(cards.end(), rest.begin(), rest.end());
    Printing p(cards, JobMode::GradingMaster);
    // DRANS(2) appears as the last digit of "2/6 2", and WT(2) as the WEIGHT line, which is
    // printed above question 2 rather than below it.
    p.run->tab.DRANS(2) = 2;
    p.run->tab.WT(2) = 2.0f;
    Listing want = {"\f", Code(21111), ""};
    for (int i = 1; i <= c.header; ++i) want.push_back(P("   HEADER LINE " + std::to_string(i)));
    if (c.box_on_new_page) want.insert(want.end(), {"\f", Code(21111), ""});
    Listing tail = {
        P(dollar),
        P("$  THE CORRECT ANSWER IS INDICATED AFTER EACH QUESTION NUMBER:  A 0 MEANS THAT $"),
        P("$  NONE OF THE ANSWERS IS CORRECT; A 6 MEANS THE QUESTION IS INVALID.          $"),
        P(dollar),
        "",
        "",
        "",
        "",
        ""};
    want.insert(want.end(), tail.begin(), tail.end());
    if (c.questions_on_new_page) want.insert(want.end(), {"\f", Code(21111), ""});
    Listing questions = {"   1/3" + Pad80("   FIRST"),    "", kAbcLine, "", "     WEIGHT=  2.000",
                         "   2/6 2" + Pad80("   SECOND"), "", kAbcLine, "", ""};
    want.insert(want.end(), questions.begin(), questions.end());
    EXPECT_EQ(p.print(0, 2), want) << c.header;
    // The master copy writes nothing to the answer-key file.
    EXPECT_EQ(p.ans(), Listing{}) << c.header;
  }
}

}  // namespace
}  // namespace mcexam
