// Whole jobs behind the menu on small banks: the listing, the answer-key file and the
// message file are compared with expected files worked out from the printing rules.
//
// Versions come from seeds 19999 and 9999: a version of an NQ-question bank takes NQ keys
// for the question order and then five for each bank question's options, in the order the
// generator draws them; with distinct keys each order is the ascending order of its keys.
//
// exam/A.QUE, 3 questions: the versions print questions 1 2 3, 2 3 1 and 1 3 2. A version
// ends at line 29 of its page, so the next one follows on the same page after 78 - 2 x
// NLINE empty lines, and then breaks the page at the first question whose estimate no
// longer fits below line 62.
//
// proof/B.QUE, 5 questions: question 3 continues question 2, questions 4 and 5 are the two
// groups of type 1, question 2 has the weight 2.5. The proof prints all five in bank order
// with the bank's key; the three versions print 1 2 3 5, 4 2 3 1 and 1 2 3 5, four
// questions each, and their keys still carry five digits, the last for the group left out.
#include <gtest/gtest.h>

#include <string>

#include "driver/run_driver.h"
#include "test_support.h"

namespace mcexam {
namespace {

using testing::CrLf;
using testing::Lines;
using testing::ReadFile;
using testing::TestRun;

std::string Fixture(const std::string& name) { return testing::SourceFile("tests/e2e/" + name); }

// A job as the menu hands it over: parameters set, the bank open on unit 3, the answer-key
// file and the listing open on units 11 and 12.
struct Job : TestRun {
  Job(const std::string& bank, const char* job, int NEXAM, int NQ) {
    put("X.QUE", Fixture(bank));
    RunParams& p = run->par;
    p.IX = 19999;
    p.IY = 9999;
    p.NEXAM = NEXAM;
    p.NQ = NQ;
    p.JOBNAM = job;
    EXPECT_TRUE(run->rec.open(3, "X.QUE", OpenStatus::Old, true));
    EXPECT_TRUE(run->rec.open(11, "X.ANS", OpenStatus::Unknown, true));
    EXPECT_TRUE(run->rec.open(12, "X.OUT", OpenStatus::Unknown, true));
  }
  void expect_files(const std::string& dir) {
    EXPECT_EQ(file("X.OUT"), CrLf(Lines(Fixture(dir + "/expected.OUT"))));
    EXPECT_EQ(file("X.ANS"), CrLf(Lines(Fixture(dir + "/expected.ANS"))));
    EXPECT_EQ(file("FOR010"), CrLf(Lines(Fixture(dir + "/expected.FOR010"))));
  }
};

TEST(PrintingJobs, ExamJobOfThreeVersions) {
  Job j("exam/A.QUE", "EXAM", 3, 3);
  RunJob(*j.run);
  j.expect_files("exam");
  EXPECT_EQ(j.screen.str(), "");
}

TEST(PrintingJobs, ProofJobGoingOnToThreeVersions) {
  Job j("proof/B.QUE", "PROOF", 3, 5);
  j.run->tab.WT(2) = 2.5f;  // from the bank's weight card, as the menu reads it
  RunJob(*j.run);
  j.expect_files("proof");
  EXPECT_EQ(Lines(j.screen.str()), std::vector<std::string>{" RETURNED FROM MAKING PROOF"});
}

// A faulty bank behind the driver: the parameter record and the proof's heading that the
// driver wrote are replaced by the loader's four records, and the run ends with status 1.
TEST(PrintingJobs, AFaultyBankEndsTheProofJob) {
  Job j("exam/A.QUE", "PROOF", 3, 4);
  EXPECT_EQ(testing::EndStatus([&] { RunJob(*j.run); }), exit_status::kFailed);
  std::string four = std::string(79, ' ') + "4";
  EXPECT_EQ(j.file("X.ANS"), CrLf({four, four, four, four}));
  std::vector<std::string> out = Lines(j.file("X.OUT"));
  // Twelve cards listed, two of them with a script line.
  ASSERT_EQ(out.size(), 4u + 12u + 2u);
  EXPECT_EQ(out[0], " WRONG NUMBER OF QUESTIONS");
  EXPECT_EQ(out[1], " EXPECTED  4; GOT   3.  THEY BEGIN ON CARDS:");
  EXPECT_EQ(out[2], "    2   4  11");
  EXPECT_EQ(out[3], "1BELOW IS A LIST OF THE INPUT DECK:");
  EXPECT_EQ(out[5], "   2." + std::string("   WATER IS H  O.") + std::string(63, ' '));
  EXPECT_EQ(out[6], std::string(18, ' ') + "2" + std::string(66, ' '));
  EXPECT_EQ(Lines(j.file("FOR010")).size(), 3u);
  EXPECT_EQ(Lines(j.screen.str()).size(), 7u);
}

}  // namespace
}  // namespace mcexam
