#include "driver/run_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace mcexam {
namespace {

using testing::Lines;
using testing::TestRun;

// A run whose menu has been answered: the answer-key file and the listing are open.
struct DriverRun : TestRun {
  DriverRun() {
    run->rec.open(11, "T.ANS", OpenStatus::Unknown, true);
    run->rec.open(12, "T.OUT", OpenStatus::Unknown, true);
  }
  std::vector<std::string> ans() { return Lines(file("T.ANS")); }
  std::vector<std::string> out() { return Lines(file("T.OUT")); }
};

TEST(RunJob, SeedsAreForcedOddAndRecordedWithTheParameters) {
  struct Case {
    int ix, iy, want_x, want_y;
  };
  for (const Case& c : std::vector<Case>{{19999, 9999, 19999, 9999},
                                         {0, -2, 1, -1},
                                         {4, -4, 5, -3},
                                         {-7, 2147483646, -7, 2147483647},
                                         {-2147483647 - 1, 1, -2147483647, 1}}) {
    DriverRun r;
    RunParams& p = r.run->par;
    p.IX = c.ix;
    p.IY = c.iy;
    p.NEXAM = 40;
    p.NQ = 22;
    p.IRESV = 9;
    p.IANSF = 3;
    p.JOBNAM = "NOTHING";
    r.run->tab.IALPHA = 1;
    r.run->tab.SGLSPC = 'N';
    RunJob(*r.run);
    EXPECT_EQ(p.IX, c.want_x);
    EXPECT_EQ(p.IY, c.want_y);
    // Seeds too wide for their 7 columns are written as asterisks, like any I field.
    std::string want = FormatI(c.want_x, 7) + FormatI(c.want_y, 7) +
                       "     40     22      0      1      1      3";
    auto ans = r.ans();
    ASSERT_EQ(ans.size(), 2u);
    EXPECT_EQ(ans[0], want);
    EXPECT_EQ(ans[1], "NOTHING  ");
  }
}

TEST(RunJob, ForcedSeedsStayPutWhenRecordedAndForcedAgain) {
  // The next run takes the recorded seeds back; forcing them again must change nothing, or
  // grading would rebuild other versions than were printed.
  for (int seed : {-7, -5, -3, -1, 1, 3, 19999}) {
    DriverRun r;
    r.run->par.IX = seed;
    r.run->par.IY = seed;
    RunJob(*r.run);
    EXPECT_EQ(r.run->par.IX, seed);
    EXPECT_EQ(r.run->par.IY, seed);
  }
}

TEST(RunJob, UnknownJobNamesGiveNoOptions) {
  for (const char* name : {"Exam", " EXAM", "", "Proof", "GRAD", "TO", "gRADE", "EXA"}) {
    DriverRun r;
    r.run->par.JOBNAM = name;
    r.run->par.IX = 19999;
    r.run->par.IY = 9999;
    RunJob(*r.run);
    EXPECT_EQ(Lines(r.screen.str()), std::vector<std::string>{" NO OPTIONS"}) << name;
    EXPECT_EQ(r.out(), std::vector<std::string>{" NO OPTIONS"}) << name;
    EXPECT_EQ(r.ans().size(), 2u) << "the record is written for every job kind";
  }
}

TEST(ProofLists, ContinuationListWrapsAfter29Numbers) {
  DriverRun r;
  ExamTables& t = r.run->tab;
  t.NCQ = 40;
  for (int i = 1; i <= 40; ++i) t.ICQ(i) = i + 1;
  WriteProofLists(*r.run);
  auto out = r.out();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0],
            "0THE FOLLOWING QUESTIONS, NUMBERED IN THE ORDER OF THEIR APPEARANCE ON THE ABOVE "
            "LIST,");
  std::string second = " HAVE BEEN FLAGGED AS CONTINUATION QUESTIONS: ";
  for (int i = 2; i <= 30; ++i) second += (i < 10 ? "  " : " ") + std::to_string(i);
  EXPECT_EQ(out[1], second);
  std::string third;
  for (int i = 31; i <= 41; ++i) third += " " + std::to_string(i);
  EXPECT_EQ(out[2], third);
  EXPECT_TRUE(r.ans().empty()) << "the continuation list goes to the listing only";
}

TEST(ProofLists, GroupListsOnBothFilesWith21QuestionGroups) {
  DriverRun r;
  ExamTables& t = r.run->tab;
  t.NTYPE = 2;
  t.IRQM(1) = 2;
  t.IRCQ(1) = 20;
  t.IRQ(1, 1) = 1;
  t.IRQ(2, 1) = 22;
  t.IRQM(2) = 1;
  t.IRCQ(2) = 0;
  t.IRQ(1, 2) = 43;
  WriteProofLists(*r.run);
  auto q21 = [](int first) {
    std::string line = " Q#S ";
    for (int q = first; q < first + 20; ++q) line += (q < 10 ? "  " : " ") + std::to_string(q);
    return std::vector<std::string>{line, " Q#S  " + std::to_string(first + 20)};
  };
  std::vector<std::string> want{" FOLLOWING GROUPS OF QUESTIONS WILL BE SELECTED",
                                " AS ONE GROUP FROM EACH TYPE", " TYPE   1"};
  for (int first : {1, 22})
    for (const auto& l : q21(first)) want.push_back(l);
  want.push_back(" TYPE   2");
  want.push_back(" Q#S  43");
  EXPECT_EQ(r.out(), want);
  EXPECT_EQ(r.ans(), want);
}

TEST(ProofLists, NothingWithoutContinuationsOrGroups) {
  DriverRun r;
  WriteProofLists(*r.run);
  EXPECT_TRUE(r.out().empty());
  EXPECT_TRUE(r.ans().empty());
}

}  // namespace
}  // namespace mcexam
