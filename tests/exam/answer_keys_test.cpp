#include "exam/answer_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace mcexam {
namespace {

using testing::Lines;
using testing::TestRun;
using Listing = std::vector<std::string>;

struct Keys : TestRun {
  Keys() {
    run->rec.open(11, "K.ANS", OpenStatus::Unknown, true);
    run->rec.open(12, "K.OUT", OpenStatus::Unknown, true);
  }
  // Bank order for NQ questions and options printed in the order 5, 4, 3, 2, 1.
  void reversed_options(int NQ) {
    for (int q = 1; q <= NQ; ++q) {
      run->ver.QV(q) = q;
      for (int k = 1; k <= 5; ++k) run->ver.AV(k, q) = 6 - k;
    }
  }
};

TEST(KeyDigits, PrintedPositionOfTheRightOption) {
  struct Case {
    int rans;
    std::vector<int> order;
    int digit;
  };
  const std::vector<Case> cases = {
      {3, {5, 3, 1, 2, 4}, 2},
      {1, {1, 2, 3, 4, 5}, 1},
      {5, {5, 4, 3, 2, 1}, 1},
      {4, {1, 2, 3, 5, 4}, 5},
      {0, {2, 1, 3, 4, 5}, 0},
      // An invalid question shows as 0 like one without a right option; 7 stays 7.
      {6, {2, 1, 3, 4, 5}, 0},
      {7, {2, 1, 3, 4, 5}, 7},
  };
  for (const Case& c : cases) {
    Keys k;
    k.run->ver.QV(1) = 9;
    k.run->tab.RANS(9) = c.rans;
    for (int i = 1; i <= 5; ++i) k.run->ver.AV(i, 9) = c.order[static_cast<std::size_t>(i - 1)];
    Table<int, kMaxQuestions> IEXRAN;
    KeyDigits(k.run->tab, k.run->ver, 1, IEXRAN);
    EXPECT_EQ(IEXRAN(1), c.digit) << c.rans;
  }
}

TEST(WriteAnswerKey, RecordLayoutOverOneOrTwoLines) {
  struct Case {
    int NQ;
    Listing want;
  };
  // With options printed backwards, right answer 1 of every question shows as 5.
  std::string fives10 = " 55555 55555 55555 55555 55555 55555 55555 55555 55555 55555";
  const std::vector<Case> cases = {
      {12, {"    3  31111  55555 55555 55"}},
      {50, {"    3  31111 " + fives10, std::string(13, ' ')}},
      {74, {"    3  31111 " + fives10, std::string(13, ' ') + " 55555 55555 55555 55555 5555"}},
  };
  for (const Case& c : cases) {
    Keys k;
    k.reversed_options(c.NQ);
    k.run->tab.ICODE = 31111;
    WriteAnswerKey(*k.run, 3, 4, c.NQ);
    EXPECT_EQ(Lines(k.file("K.ANS")), c.want) << c.NQ;
    EXPECT_EQ(Lines(k.file("K.OUT")), Listing{}) << c.NQ;
  }
}

TEST(WriteAnswerKey, KeyOfAVersionWithAGroupLeftOut) {
  // 12 questions, groups at 6 and 7 of one type: this version prints 11 questions with
  // question 7 left out, and the record still has 12 digits, the last for question 7.
  Keys k;
  k.reversed_options(12);
  std::vector<int> order = {3, 1, 2, 6, 4, 5, 8, 9, 10, 12, 11, 7};
  for (int i = 1; i <= 12; ++i) k.run->ver.QV(i) = order[static_cast<std::size_t>(i - 1)];
  for (int q = 1; q <= 12; ++q) k.run->tab.RANS(q) = q <= 5 ? q : 1;
  k.run->tab.RANS(7) = 2;
  k.run->tab.ICODE = 21111;
  WriteAnswerKey(*k.run, 1, 3, 12);
  // Digit = 6 - RANS: question 3 -> 3, 1 -> 5, 2 -> 4, 6 -> 5, 4 -> 2, 5 -> 1, ... 7 -> 4.
  EXPECT_EQ(Lines(k.file("K.ANS")), Listing{"    1  21111  35452 15555 54"});
}

TEST(WriteAnswerKey, TheProofKeyIsAlsoPrinted) {
  Keys k;
  k.reversed_options(3);
  for (int q = 1; q <= 3; ++q) {
    k.run->ver.AV(1, q) = 1;
    k.run->ver.AV(5, q) = 5;
  }
  k.run->tab.RANS(2) = 6;
  k.run->tab.ICODE = 21111;
  WriteKeyHeading(k.run->rec);
  WriteAnswerKey(*k.run, 1, 0, 3);
  EXPECT_EQ(Lines(k.file("K.ANS")),
            (Listing{" EXAM  EXAM  CORRECT ANSWERS ON STUDENT EXAM", "    1  21111  101"}));
  EXPECT_EQ(Lines(k.file("K.OUT")),
            (Listing{" CORRECT ANSWERS ON THE PROOF", "    1  21111  101"}));
}

}  // namespace
}  // namespace mcexam
