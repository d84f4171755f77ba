/*
 * Feeds decks of question cards to LoadQuestionBank and checks both outcomes: the tables it fills,
 * and what it leaves behind when it refuses a deck. A good load is judged by positions in the
 * stored card text, by counts, groups and answer codes. A refusal is judged by its traces in the
 * listing, on the screen, in the message file and in the answer-key file, which SavedBank fills
 * beforehand so that an emptied file can be told from an untouched one. The limits for cards,
 * groups and continuation questions are tried from both sides.
 */
#include "exam/question_bank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_fixture.h"

namespace mcexam {
namespace {

using testing::Bank;
using testing::kLoaded;
using testing::Lines;
using testing::Listing;
using testing::Pad80;

// After a refusal that lists the deck, the answer-key file holds this line four times.
const std::string kFour = std::string(79, ' ') + "4";

// A bank whose answer-key file holds a saved parameter record.
struct SavedBank : Bank {
  // Unit 11 is the answer-key file, and both lines are in it before load() is called.
  explicit SavedBank(const Listing& cards) : Bank(cards) {
    run->rec.write(11, "(A)", "  19999   9999");
    run->rec.write(11, "(A)", "EXAM");
  }
};

const std::string kOptionsLine = "AA 1 (1) A (2) B (3) C (4) D (5) E";

// n questions of two cards each.
Listing Questions(int n, const std::string& marker = "QQ ") {
  // Question i begins on card 2 * i - 1, so question 75 is on card 149 and group 21 on card 41,
  // the numbers quoted in the messages below. A marker has to bring its own trailing blank.
  Listing cards;
  for (int i = 1; i <= n; ++i) {
    cards.push_back(marker + "QUESTION " + std::to_string(i));
    cards.push_back(kOptionsLine);
  }
  return cards;
}

TEST(LoadQuestionBank, LoadsMarkersAnswersAndOptions) {
  SavedBank b({"   TITLE OF THE EXAM",
               "%% A COMMENT, NOT STORED",
               "CQ FIRST QUESTION, MARKED AS A CONTINUATION",
               "   ITS SECOND CARD",
               "AA (1) ONE (2) TWO (3) THREE (4) FOUR (5) FIVE",
               "WWQ 2.5",
               "QQ SECOND",
               "RQ IS TEXT WHEN COLUMN 3 IS BLANK",
               "RQX AND WHEN IT IS A LETTER",
               "AA S 3",
               "(1) A",
               "(2) B",
               "(3) C",
               "(4) D",
               "(5) E",
               "CQ THIRD, A CONTINUATION",
               "AA S 0 (1) A (2) B (3) C (4) D (5) E",
               "QQ FOURTH",
               "AA 0 (1) A (2) B (3) C (4) D (5) E",
               "QQ FIFTH",
               "AA 7 (1) A (2) B (3) C X(4) D (4) E (5) F"});
  // The answer cards of questions 1 and 3 give no code of their own, so the values set here must
  // survive the load.
  b.run->tab.RANS(1) = 4;
  b.run->tab.RANS(3) = 5;
  ASSERT_EQ(b.load(5), kLoaded);
  const ExamTables& t = b.run->tab;
  // 21 cards go in; the %% card and the WWQ card are not stored, which leaves 19.
  EXPECT_EQ(t.NCHAR, 80 * 19);
  // The first question counts as an ordinary one; question 3 is a continuation question.
  EXPECT_EQ(t.NCQ, 1);
  EXPECT_EQ(t.ICQ(1), 3);
  // The two cards that start with RQ but have no digit in column 3 open no group, so all five
  // questions go on an exam.
  EXPECT_EQ(t.NTYPE, 0);
  EXPECT_EQ(t.NQE, 5);
  // Header on card 1, questions on cards 2, 5, 14, 16, 18; the end mark after card 19.
  EXPECT_EQ(t.QLOC(1, 1), 81);
  // QLOC(1, q) is the first character of question q and QLOC(2, q) the last. Question 1 covers
  // cards 2 and 3, characters 81 to 240, and stops before its answer card.
  EXPECT_EQ(t.QLOC(2, 1), 240);
  EXPECT_EQ(t.QLOC(1, 2), 321);
  EXPECT_EQ(t.QLOC(2, 2), 560);
  EXPECT_EQ(t.QLOC(1, 6), 80 * 19 + 1);
  // Markers blanked; "RQ" text cards left alone.
  EXPECT_EQ(b.card(2), Pad80("   FIRST QUESTION, MARKED AS A CONTINUATION"));
  EXPECT_EQ(b.card(5), Pad80("   SECOND"));
  EXPECT_EQ(b.card(6), Pad80("RQ IS TEXT WHEN COLUMN 3 IS BLANK"));
  EXPECT_EQ(b.card(7), Pad80("RQX AND WHEN IT IS A LETTER"));
  // Right answers: "(" leaves the code, "S 3" sets it, "S 0" leaves it, "0" and "7" set it.
  EXPECT_EQ(t.RANS(1), 4);
  EXPECT_EQ(t.RANS(2), 3);
  EXPECT_EQ(t.RANS(3), 5);
  EXPECT_EQ(t.RANS(4), 0);
  EXPECT_EQ(t.RANS(5), 7);
  // The flag is 1 where the answer card has an S, even if the options follow on that same card, as
  // in question 3.
  EXPECT_EQ((std::vector<int>{t.LSFLAG(1), t.LSFLAG(2), t.LSFLAG(3), t.LSFLAG(4), t.LSFLAG(5)}),
            (std::vector<int>{0, 1, 1, 0, 0}));
  // Option 1 may begin in column 4 of the answer card.
  EXPECT_EQ(t.ALOC(1, 1, 1), 80 * 3 + 8);
  Listing opts1, opts2, opts5;
  for (int n = 1; n <= 5; ++n) {
    opts1.push_back(b.option(n, 1));
    opts2.push_back(b.option(n, 2));
    opts5.push_back(b.option(n, 5));
  }
  EXPECT_EQ(opts1, (Listing{"ONE", "TWO", "THREE", "FOUR", "FIVE"}));
  EXPECT_EQ(opts2, (Listing{"A", "B", "C", "D", "E"}));
  // A label with a letter before it is part of the text.
  EXPECT_EQ(opts5, (Listing{"A", "B", "C X(4) D", "E", "F"}));
}

TEST(LoadQuestionBank, GroupTypesFromColumns3And4) {
  // Questions 1 and 2 are the groups of type 1; questions 3, 5 and 7 begin the groups of type 2,
  // each with one continuation question; question 9 is an ordinary one.
  SavedBank b({"RQ1 TYPE 1 IN COLUMN 3", kOptionsLine, "RQ01 TYPE 1 FROM COLUMNS 3-4", kOptionsLine,
               "RQ2", kOptionsLine, "CQ", kOptionsLine, "RQ2", kOptionsLine, "CQ", kOptionsLine,
               "RQ2", kOptionsLine, "CQ", kOptionsLine, "QQ", kOptionsLine});
  ASSERT_EQ(b.load(9), kLoaded);
  const ExamTables& t = b.run->tab;
  EXPECT_EQ(t.NTYPE, 2);
  // IRQM counts the groups of a type, IRQ(g, type) is the question that begins group g, and IRCQ
  // is the number of continuation questions in each group of the type.
  EXPECT_EQ(t.IRQM(1), 2);
  EXPECT_EQ(t.IRQ(1, 1), 1);
  EXPECT_EQ(t.IRQ(2, 1), 2);
  EXPECT_EQ(t.IRCQ(1), 0);
  EXPECT_EQ(t.IRQM(2), 3);
  EXPECT_EQ((std::vector<int>{t.IRQ(1, 2), t.IRQ(2, 2), t.IRQ(3, 2)}), (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(t.IRCQ(2), 1);
  EXPECT_EQ(t.NCQ, 3);
  // 9 - (2 - 1) * 1 - (3 - 1) * 2
  EXPECT_EQ(t.NQE, 4);
  // The 1 in column 4 stays as text.
  EXPECT_EQ(b.card(1), Pad80("    TYPE 1 IN COLUMN 3"));
  EXPECT_EQ(b.card(3), Pad80("   1 TYPE 1 FROM COLUMNS 3-4"));
}

TEST(LoadQuestionBank, TypesAbove9TakeColumn4) {
  Listing cards;
  for (int type = 1; type <= 12; ++type) {
    std::string n = std::to_string(type);
    // One blank or two, so that the text starts in column 6 whether the type has two digits or
    // one.
    cards.push_back("RQ" + n + std::string(type > 9 ? 1 : 2, ' ') + "T" + n);
    cards.push_back(kOptionsLine);
  }
  SavedBank b(cards);
  ASSERT_EQ(b.load(12), kLoaded);
  EXPECT_EQ(b.run->tab.NTYPE, 12);
  EXPECT_EQ(b.run->tab.IRQ(1, 12), 12);
  // Question 12 begins on card 2 * 12 - 1 = 23. Column 4 belongs to the type number here and is
  // blanked with it, unlike the 1 of RQ01.
  EXPECT_EQ(b.card(23), Pad80("     T12"));
}

TEST(LoadQuestionBank, OptionCardEndsJoinAsRunningText) {
  struct Case {
    int last_column;  // where the text of the first card of option 1 ends
    std::string joined;
  };
  // The blanks left at the end of a card decide the join: none, one or two are kept, three or more
  // shrink to one. A text ending in column 78 leaves two, in column 77 three, in column 60 twenty.
  for (const Case& c : std::vector<Case>{{80, ""}, {79, " "}, {78, "  "}, {77, " "}, {60, " "}}) {
    // The text starts in column 10, so it has last_column - 9 characters.
    std::string xs(static_cast<std::size_t>(c.last_column - 9), 'X');
    SavedBank b(
        {"QQ", "AA 1 (1) " + xs, "YY (2) B (3) C (4) D", "(5) E   ", "MORE OF 5", "%%", "   "});
    ASSERT_EQ(b.load(1), kLoaded) << c.last_column;
    EXPECT_EQ(b.option(1, 1), xs + c.joined + "YY") << c.last_column;
    EXPECT_EQ(b.option(4, 1), "D");
    // The three blanks after E shrink to one, and neither the %% card nor the blank card at the
    // end adds anything to the option.
    EXPECT_EQ(b.option(5, 1), "E MORE OF 5");
  }
}

// The error exit with the question count: count line, card numbers, deck listing, message
// lines, and the answer-key file emptied of its saved parameters.
TEST(LoadQuestionBank, ErrorExitListsTheDeck) {
  // The comment card is not stored, so the question counts as card 1 in the report and in the
  // listing.
  SavedBank b({"%% COMMENT BEFORE THE FIRST QUESTION", "QQ ONLY QUESTION", kOptionsLine});
  // With N a line of blanks follows each listed card; the other decks here are listed at one line
  // a card.
  b.run->tab.SGLSPC = 'N';
  EXPECT_EQ(b.load(2), exit_status::kFailed);
  EXPECT_EQ(b.out(),
            (Listing{" WRONG NUMBER OF QUESTIONS",
                     " EXPECTED  2; GOT   1.  THEY BEGIN ON CARDS:", "    1",
                     "1BELOW IS A LIST OF THE INPUT DECK:", "   1." + Pad80("   ONLY QUESTION"),
                     "     ", "   2." + Pad80(kOptionsLine), "     "}));
  EXPECT_EQ(b.run->tab.JMODE, JobMode::DeckListing);
  EXPECT_EQ(b.run->tab.NLINE, 5);
  EXPECT_EQ(Lines(b.file("FOR010")),
            (Listing{" THERE IS AN ERROR IN THE QUESTION FILE",
                     " THE PRINT OUTPUT IS ONLY A NUMBERED LISTING OF", " THE QUESTION FILE."}));
  EXPECT_EQ(b.screen_lines(),
            (Listing{" THERE IS AN ERROR IN THE QUESTION FILE",
                     " A LIKELY SOURCE OF THIS ERROR IS THAT YOU HAVE MORE",
                     " THAN 80 CHARACTERS PER LINE ", " IN WORD CHANGE FONT TO COURIER 13 ",
                     " SAVE AS TXT WITH LINE BREAKS",
                     " THE OUT FILE HAS A NUMBERED LISTING OF THE ", " QUESTION FILE "}));
  // The file is already closed when load() returns, and its two saved lines have given way to four
  // others.
  EXPECT_FALSE(b.run->rec.is_open(11));
  EXPECT_EQ(b.ans(), (Listing{kFour, kFour, kFour, kFour}));
}

TEST(LoadQuestionBank, MissingOptionReportsOneQuestionMore) {
  Listing cards = Questions(40);
  // Label (5) has lost its opening parenthesis, so only four options are found. The report then
  // speaks of 41 questions for a deck of 40.
  cards[13] = "AA 1 (1) A (2) B (3) C (4) D  5) E";  // question 7
  SavedBank b(cards);
  EXPECT_EQ(b.load(40), exit_status::kFailed);
  Listing out = b.out();
  ASSERT_GE(out.size(), 7u);
  std::string first, second;
  // Thirty card numbers go on a line and the other eleven on the next, which has no extra blank in
  // front. The 41st number, 81, is one past the last of the 80 cards, where the end mark stands.
  for (int c = 1; c <= 59; c += 2) first += FormatI(c, 4);
  for (int c = 61; c <= 81; c += 2) second += FormatI(c, 4);
  EXPECT_EQ(Listing(out.begin(), out.begin() + 7),
            (Listing{" WRONG NUMBER OF ANSWERS TO QUESTION  7",
                     " FOR THE NUMBER OF SETS OF ANSWERS, THE PROGRAM ",
                     " WRONG NUMBER OF QUESTIONS", " EXPECTED 40; GOT  41.  THEY BEGIN ON CARDS:",
                     " " + first, second, "1BELOW IS A LIST OF THE INPUT DECK:"}));
  EXPECT_EQ(out.size(), 7u + 80u);
}

TEST(LoadQuestionBank, GroupChecksReportOnTheScreen) {
  // Two groups of type 1, the first with a continuation question, the second without.
  SavedBank uneven({"QQ", kOptionsLine, "RQ1", kOptionsLine, "CQ", kOptionsLine, "RQ1",
                    kOptionsLine, "QQ", kOptionsLine});
  // The second group begins at question 4, so to match the first it would need a continuation
  // question as question 5, and that one is marked QQ.
  EXPECT_EQ(uneven.load(5), exit_status::kFailed);
  Listing screen = uneven.screen_lines();
  ASSERT_GE(screen.size(), 2u);
  EXPECT_EQ(screen[0], " >>>>>>>>>>>>>> ERROR!!!! <<<<<<<<<<<<");
  EXPECT_EQ(screen[1], " RQ CONTINUED QUESTION     5 NOT IN THE CQ LIST");
  // Two messages for the failed check, then the same seven lines as in any refusal that lists the
  // deck.
  EXPECT_EQ(screen.size(), 2u + 7u);
  Listing out = uneven.out();
  EXPECT_EQ(out[0], " WRONG NUMBER OF QUESTIONS");
  // The count lines are printed for a failed group check too, which is why the two numbers agree
  // here.
  EXPECT_EQ(out[1], " EXPECTED  5; GOT   5.  THEY BEGIN ON CARDS:");
  EXPECT_EQ(out[2], "    1   3   5   7   9");

  // Type 2 in use without type 1.
  SavedBank gap({"RQ2", kOptionsLine, "RQ2", kOptionsLine});
  // Type numbers have to be used from 1 upward without a gap.
  EXPECT_EQ(gap.load(2), exit_status::kFailed);
  EXPECT_EQ(gap.screen_lines()[0], " RQ TYPE PROBLEM, ZERO WITH TYPE  1");
  EXPECT_EQ(gap.ans(), (Listing{kFour, kFour, kFour, kFour}));
}

TEST(LoadQuestionBank, WrongNumberOfAnswerCardsGoesStraightToTheListing) {
  SavedBank b({"QQ", kOptionsLine, "QQ", "   NO ANSWER CARD"});
  // Two questions but one answer card: the question count and the card numbers are left out of
  // this report.
  EXPECT_EQ(b.load(2), exit_status::kFailed);
  Listing out = b.out();
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], " WRONG NUMBER OF SETS OF ANSWERS");
  EXPECT_EQ(out[1], "1BELOW IS A LIST OF THE INPUT DECK:");
  // Cards are listed as stored, with their markers blanked, so the QQ card shows as an empty one.
  EXPECT_EQ(out[2], "   1." + Pad80(""));
  EXPECT_EQ(out[5], "   4." + Pad80("   NO ANSWER CARD"));
  EXPECT_EQ(b.ans(), (Listing{kFour, kFour, kFour, kFour}));
}

TEST(LoadQuestionBank, TypeAbove20EndsTheRunAfterTheScan) {
  // The scan goes on after the first type that is too high, so 21 and 99 are both reported.
  SavedBank b({"RQ21", kOptionsLine, "RQ1", kOptionsLine, "RQ99", kOptionsLine});
  EXPECT_EQ(b.load(3), exit_status::kFailed);
  EXPECT_EQ(b.out(), (Listing{" TOO MANY RQ SETS   21", " TOO MANY RQ SETS   99"}));
  EXPECT_EQ(b.screen_lines(), Listing{});
  // This way out prints no deck listing, writes no message file and leaves the saved lines in
  // place.
  EXPECT_EQ(b.ans(), (Listing{"  19999   9999", "EXAM"}));
  EXPECT_FALSE(b.exists("FOR010"));
}

TEST(LoadQuestionBank, At819CardsTheBankIsTooLong) {
  // The fillers added below follow the answer card and have no marker, so the deck grows while its
  // question and answer counts stay at one.
  Listing cards = Questions(1);
  while (cards.size() < 818) cards.push_back("   FILLER");
  cards.push_back("%% COMMENTS DO NOT COUNT");
  SavedBank fits(cards);
  EXPECT_EQ(fits.load(1), kLoaded);
  EXPECT_EQ(fits.run->tab.NCHAR, 818 * 80);

  // The deck now has 820 cards, but the comment is not stored, so this is card 819, the first that
  // is refused.
  cards.push_back("   ONE CARD TOO MANY");
  SavedBank full(cards);
  EXPECT_EQ(full.load(1), exit_status::kFailed);
  Listing screen = full.screen_lines();
  ASSERT_EQ(screen.size(), 1u + 7u);
  EXPECT_EQ(screen[0], " YOU HAVE EXCEEDED THE MAXIMUM OF    820 LINES.");
  Listing out = full.out();
  // Two headings and 819 cards: the card that broke the limit is listed as well.
  ASSERT_EQ(out.size(), 2u + 819u);
  EXPECT_EQ(out[0], " WRONG NUMBER OF QUESTIONS");
  EXPECT_EQ(out[1], "1BELOW IS A LIST OF THE INPUT DECK:");
  EXPECT_EQ(out.back(), " 819." + Pad80("   ONE CARD TOO MANY"));
  EXPECT_EQ(full.ans(), (Listing{kFour, kFour, kFour, kFour}));
}

// Banks larger than the tables are refused before anything is stored past a table's end.
TEST(LoadQuestionBank, RefusesBanksLargerThanTheTables) {
  struct Case {
    const char* what;
    Listing cards;
    int NQ;
    // Only the beginning of the output is compared; the listed cards that follow are not.
    Listing first_lines;
  };
  Listing qq75 = Questions(75);
  Listing cq75 = Questions(75, "CQ ");
  Listing rq75 = Questions(74);
  rq75.push_back("RQ1");
  rq75.push_back(kOptionsLine);
  // An answer card without a question of its own: 74 questions and 75 answer cards, so only the
  // limit for answers is passed.
  Listing aa75 = Questions(74);
  aa75.push_back(kOptionsLine);
  Listing rq21 = Questions(21, "RQ1 ");
  // Each group is one RQ1 and 21 CQ, 22 questions in all, so the second begins at question 23 and
  // the deck has 2 * 22 = 44. The count given to load() is right and only the group size is over
  // its limit.
  Listing followers;
  for (int g = 1; g <= 2; ++g) {
    followers.push_back("RQ1");
    followers.push_back(kOptionsLine);
    for (int i = 1; i <= 21; ++i) {
      followers.push_back("CQ");
      followers.push_back(kOptionsLine);
    }
  }
  const std::vector<Case> cases = {
      {"75 questions",
       qq75,
       74,
       {" TOO MANY QUESTIONS: CARD 149 BEGINS QUESTION 75, THE LIMIT IS 74",
        "1BELOW IS A LIST OF THE INPUT DECK:"}},
      {"75 continuation questions",
       cq75,
       74,
       {" TOO MANY QUESTIONS: CARD 149 BEGINS QUESTION 75, THE LIMIT IS 74",
        "1BELOW IS A LIST OF THE INPUT DECK:"}},
      {"a group question as the 75th",
       rq75,
       74,
       {" TOO MANY QUESTIONS: CARD 149 BEGINS QUESTION 75, THE LIMIT IS 74",
        "1BELOW IS A LIST OF THE INPUT DECK:"}},
      {"75 answer cards",
       aa75,
       74,
       {" TOO MANY SETS OF ANSWERS:  75 ANSWER CARDS, THE LIMIT IS 74",
        " WRONG NUMBER OF SETS OF ANSWERS", "1BELOW IS A LIST OF THE INPUT DECK:"}},
      {"21 groups of one type",
       rq21,
       21,
       {" TOO MANY GROUPS OF TYPE  1: CARD  41 BEGINS GROUP 21, THE LIMIT IS 20",
        "1BELOW IS A LIST OF THE INPUT DECK:"}},
      {"21 continuation questions in a group",
       followers,
       44,
       {" TOO MANY CONTINUATION QUESTIONS IN A GROUP: QUESTION  1 OF TYPE  1 IS FOLLOWED BY 21, "
        "THE LIMIT IS 20",
        " TOO MANY CONTINUATION QUESTIONS IN A GROUP: QUESTION 23 OF TYPE  1 IS FOLLOWED BY 21, "
        "THE LIMIT IS 20",
        " WRONG NUMBER OF QUESTIONS", " EXPECTED 44; GOT  44.  THEY BEGIN ON CARDS:"}},
  };
  for (const Case& c : cases) {
    SavedBank b(c.cards);
    EXPECT_EQ(b.load(c.NQ), exit_status::kFailed) << c.what;
    Listing out = b.out();
    // Must hold before the iterators below are formed, since a shorter listing would put the
    // second one past the end.
    ASSERT_GE(out.size(), c.first_lines.size()) << c.what;
    EXPECT_EQ(Listing(out.begin(), out.begin() + static_cast<long>(c.first_lines.size())),
              c.first_lines)
        << c.what;
    EXPECT_EQ(b.ans(), (Listing{kFour, kFour, kFour, kFour})) << c.what;
  }
}

TEST(LoadQuestionBank, GroupsAtTheLimitsLoad) {
  // 20 groups of type 1; one group of type 2 with 20 continuation questions.
  Listing cards = Questions(20, "RQ1 ");
  Listing rest = Questions(1, "RQ2 ");
  Listing more = Questions(20, "CQ ");
  cards.insert(cards.end(), rest.begin(), rest.end());
  cards.insert(cards.end(), more.begin(), more.end());
  SavedBank b(cards);
  // 20 groups of type 1, then one question of type 2 and its 20 followers: 20 + 1 + 20 = 41.
  ASSERT_EQ(b.load(41), kLoaded);
  EXPECT_EQ(b.run->tab.IRQM(1), 20);
  EXPECT_EQ(b.run->tab.IRCQ(2), 20);
  // An exam takes one of the 20 groups of type 1, which removes 19 questions. The single group of
  // type 2 is kept whole, so 1 + 21 = 22 remain.
  EXPECT_EQ(b.run->tab.NQE, 41 - 19);
}

}  // namespace
}  // namespace mcexam
