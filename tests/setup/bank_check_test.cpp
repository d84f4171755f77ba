/*
 * Runs CheckQuestionBank over small card files and checks the question count, the weight table,
 * the screen lines and the way the run ends. The Check fixture writes the cards to B.QUE, and
 * scan() then runs the check on that file, turning an end of the run into a status that can be
 * compared. Keyboard text must be given at construction, because the error paths read a pause from
 * it.
 */
#include "setup/bank_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace mcexam {
namespace {

using testing::CrLf;
using testing::EndStatus;
using testing::Lines;
using testing::TestRun;

// A question and its answer card.
std::vector<std::string> Question(const char* marker = "QQ ") {
  return {std::string(marker) + "WHAT?", "AA 1 (1) A (2) B (3) C (4) D (5) E"};
}

// Gives 1 + 2 * questions cards: Bank(2) is the header, then two question and answer pairs.
std::vector<std::string> Bank(int questions) {
  std::vector<std::string> cards = {"HEADER CARD"};
  for (int q = 0; q < questions; ++q)
    for (auto& c : Question()) cards.push_back(c);
  return cards;
}

// NQ starts at -1, a value no count can have, so a scan that leaves it unset shows up. If the run
// ends inside the call, the assignment to opened is not reached and it stays false.
struct Check {
  explicit Check(const std::vector<std::string>& cards, const std::string& keyboard = "")
      : t(keyboard) {
    t.put("B.QUE", CrLf(cards));
  }
  int scan() {
    return EndStatus([&] { opened = CheckQuestionBank(t.run->rec, t.run->tab.WT, "B.QUE", NQ); });
  }
  std::vector<std::string> screen() { return Lines(t.screen.str()); }
  TestRun t;
  std::int32_t NQ = -1;
  bool opened = false;
};

TEST(CheckQuestionBank, CountsQuestionMarkers) {
  struct Case {
    std::vector<std::string> markers;
    int want;
  };
  for (const Case& c : std::vector<Case>{
           {{"QQ ", "QQ "}, 2},
           {{"RQ1", "RQ2", "RQ "}, 3},  // RQ with any third character
           {{"QQ ", "CQ "}, 2},
       }) {
    std::vector<std::string> cards;
    for (auto& m : c.markers)
      for (auto& card : Question(m.c_str())) cards.push_back(card);
    Check k(cards);
    EXPECT_EQ(k.scan(), -1);
    EXPECT_TRUE(k.opened);
    EXPECT_EQ(k.NQ, c.want);
    // The scan must release unit 3, since the menu opens the bank on that unit afterwards.
    EXPECT_FALSE(k.t.run->rec.is_open(3));
  }
  // Neither a third character other than a blank after QQ nor lower case makes a question;
  // an AA card then has no question.
  for (const char* not_question : {"QQX", "qq ", "aa "}) {
    // If the first card were taken as a question, "QQ Q" would follow an unanswered one and the
    // run would fail.
    Check k({std::string(not_question) + "TEXT", "QQ Q", "AA 1"});
    EXPECT_EQ(k.scan(), -1) << not_question;
    EXPECT_EQ(k.NQ, 1) << not_question;
  }
}

TEST(CheckQuestionBank, MissingBankReportsNotOpened) {
  TestRun t;
  // Starts at 5 so that the 0 below proves the count is reset even without a bank.
  std::int32_t NQ = 5;
  EXPECT_FALSE(CheckQuestionBank(t.run->rec, t.run->tab.WT, "NONE.QUE", NQ));
  EXPECT_EQ(NQ, 0);
  EXPECT_EQ(t.screen.str(), "");
}

TEST(CheckQuestionBank, PairingErrorsEndTheRunAfterAPause) {
  struct Case {
    std::vector<std::string> cards;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {{"QQ A", "QQ B", "AA 1"}, " QUESTION WITH NO ANSWER ABOUT LINE    2"},
           {{"AA 1", "QQ A"}, " ANSWER WITHOUT QUESTION ABOUT LINE    1"},
           {{"QQ A", "AA 1", "QQ B"}, "    2QUESTIONS    1ANSWERS, ERROR PROBABLY ON LAST Q"},
           // Weight and other cards count as lines too.
           {{"WWQ 2", "TEXT", "QQ A", "WWQ", "QQ B", "AA 1"},
            " QUESTION WITH NO ANSWER ABOUT LINE    5"},
       }) {
    Check k(c.cards, "\n");
    EXPECT_EQ(k.scan(), exit_status::kFailed) << c.message;
    auto screen = k.screen();
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen.back(), c.message);
    EXPECT_TRUE(k.t.keyboard.eof() || k.t.keyboard.peek() == EOF);  // the pause line was taken
  }
  // A closed keyboard at the pause ends the run at once, with the record layer's message.
  Check k({"AA 1"}, "");
  EXPECT_EQ(k.scan(), exit_status::kRecordError);
  EXPECT_NE(k.t.screen.str().find("END OF FILE"), std::string::npos);
}

TEST(CheckQuestionBank, WeightCards) {
  struct Case {
    std::string text;  // from column 5
    float want;
  };
  for (const Case& c : std::vector<Case>{{"2.5", 2.5f},
                                         {"2", 2.0f},
                                         {"2.", 2.0f},
                                         {".25", 0.25f},
                                         {"1.05", 1.05f},
                                         {"3 COUNTS THREE TIMES.", 3.0f},
                                         {"X", 0.0f},
                                         {"A.5", 0.0f},
                                         {"12.125", 12.125f}}) {
    // The weight card follows two questions, so it applies to question 3, and question 2 must keep
    // 1.0.
    std::vector<std::string> cards = Bank(2);
    cards.push_back("WWQ " + c.text);
    for (auto& card : Question()) cards.push_back(card);
    Check k(cards);
    EXPECT_EQ(k.scan(), -1);
    EXPECT_FLOAT_EQ(k.t.run->tab.WT(3), c.want) << c.text;
    EXPECT_FLOAT_EQ(k.t.run->tab.WT(2), 1.0f);
    // IT2 is the position of the first blank, counted from 1 at column 5: "2.5" gives 4, "3 COUNTS
    // THREE TIMES." gives 2. Without a blank, find's npos becomes -1 and the text length stands
    // in.
    int blank = static_cast<int>(c.text.find(' '));
    if (blank < 0) blank = static_cast<int>(c.text.size());
    EXPECT_EQ(k.screen(),
              (std::vector<std::string>{" FOUND IWWQ", " IT2=" + FreeFormInt(blank + 1)}));
  }
}

TEST(CheckQuestionBank, WeightCardsThatCarryNoWeight) {
  // Column 5 blank: the two lines, no weight.
  {
    Check k({"WWQ  2.0", "QQ A", "AA 1"});
    // A preset of 4.0 tells an untouched weight from one reset to 1.0 or read as 2.0.
    k.t.run->tab.WT(1) = 4.0f;
    EXPECT_EQ(k.scan(), -1);
    EXPECT_FLOAT_EQ(k.t.run->tab.WT(1), 4.0f);
    EXPECT_EQ(k.screen(), (std::vector<std::string>{" FOUND IWWQ", " IT2=           1"}));
  }
  // A text field without any blank, and a weight card after the 74th question: passed over.
  {
    std::vector<std::string> cards = {"WWQ " + std::string(64, '9')};
    for (auto& c : Bank(74)) cards.push_back(c);
    cards.push_back("WWQ 5");
    Check k(cards);
    EXPECT_EQ(k.scan(), -1);
    EXPECT_EQ(k.NQ, 74);
    for (int q = 1; q <= 74; ++q) EXPECT_FLOAT_EQ(k.t.run->tab.WT(q), 1.0f);
  }
}

TEST(CheckQuestionBank, SeventyFourQuestionsAtMost) {
  Check ok(Bank(74));
  EXPECT_EQ(ok.scan(), -1);
  EXPECT_EQ(ok.NQ, 74);

  // The pause waits for a number: empty lines are passed over.
  Check over(Bank(75), "\n7\n");
  EXPECT_EQ(over.scan(), exit_status::kFailed);
  EXPECT_EQ(over.screen(), (std::vector<std::string>{" THE EXAM CODE CANNOT HANDLE   75",
                                                     " QUESTIONS, THE MAXIMUM ALLOWED IS 74!!"}));
}

}  // namespace
}  // namespace mcexam
