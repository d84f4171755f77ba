#include "driver/run_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bounded_screen.h"
#include "test_support.h"

namespace mcexam {
namespace {

using testing::EndStatus;
using testing::Lines;
using testing::TestRun;

// A run whose menu has been answered: the bank open on unit 3, the answer-key file and
// the listing open on units 11 and 12, the parameters set for a two-question bank.
struct DriverRun : TestRun {
  explicit DriverRun(const std::string& job = "NOTHING", int nexam = 1) {
    put("T.QUE",
        "QQ FIRST QUESTION\nAA 2 (1) A (2) B (3) C (4) D (5) E\n"
        "QQ SECOND QUESTION\nAA 1 (1) F (2) G (3) H (4) I (5) J\n");
    run->rec.open(3, "T.QUE", OpenStatus::Old, false);
    run->rec.open(11, "T.ANS", OpenStatus::Unknown, true);
    run->rec.open(12, "T.OUT", OpenStatus::Unknown, true);
    RunParams& p = run->par;
    p.IX = 19999;
    p.IY = 9999;
    p.NEXAM = nexam;
    p.NQ = 2;
    p.JOBNAM = job;
    p.QFNAME = "T.QUE";
  }
  // Runs the job: -1 when it returned, else the status it ended with.
  int job() {
    return EndStatus([&] { RunJob(*run); });
  }
  std::vector<std::string> ans() { return Lines(file("T.ANS")); }
  std::vector<std::string> out() { return Lines(file("T.OUT")); }
};

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return testing::Count(lines, line) > 0;
}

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
    std::string want =
        FormatI(c.want_x, 7) + FormatI(c.want_y, 7) + "     40     22      0      1      1      3";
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

TEST(RunJob, TheRecordHeadsTheAnswerKeyFileForEveryJobKind) {
  struct Case {
    const char* job;
    int status;  // -1: the job returned
  };
  for (const Case& c : std::vector<Case>{{"EXAM  NUM", -1},
                                         {"PROOF NUM", -1},
                                         // No sheets: the no-exams stop waits for a
                                         // number, and the keyboard has ended.
                                         {"GRADE RMW", exit_status::kRecordError},
                                         {"TOLEXANUM", exit_status::kOk},
                                         {"exam  num", -1},
                                         {"Exam  NUM", -1}}) {
    DriverRun r(c.job, 3);
    EXPECT_EQ(r.job(), c.status) << c.job;
    auto ans = r.ans();
    ASSERT_GE(ans.size(), 2u) << c.job;
    EXPECT_EQ(ans[0], "  19999   9999      3      2      0      0      0      4") << c.job;
    EXPECT_EQ(ans[1], c.job);
  }
}

TEST(RunJob, ProofWithTwoVersionsPrintsTheVersionsOfASeparateExamJob) {
  DriverRun proof("PROOF NUM", 2);
  EXPECT_EQ(proof.job(), -1);
  DriverRun exam("EXAM  NUM", 2);
  EXPECT_EQ(exam.job(), -1);

  auto proof_ans = proof.ans(), exam_ans = exam.ans();
  // Record, proof heading and key, then the exam heading and two keys, as in the exam job.
  ASSERT_EQ(proof_ans.size(), 7u);
  EXPECT_EQ(proof_ans[0], "  19999   9999      2      2      0      0      0      4");
  EXPECT_EQ(proof_ans[1], "PROOF NUM");
  EXPECT_EQ(proof_ans[2], " CORRECT ANSWERS ON THE PROOF");
  EXPECT_EQ(proof_ans[3], "    1  21111  21");
  ASSERT_EQ(exam_ans.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(proof_ans.begin() + 4, proof_ans.end()),
            std::vector<std::string>(exam_ans.begin() + 2, exam_ans.end()));

  // The listing: the proof, its key and " RETURNED..." aside, ends with the exam job's pages.
  auto proof_out = proof.out(), exam_out = exam.out();
  ASSERT_GT(proof_out.size(), exam_out.size());
  EXPECT_EQ(std::vector<std::string>(proof_out.end() - static_cast<long>(exam_out.size()),
                                     proof_out.end()),
            exam_out);
  EXPECT_TRUE(Contains(Lines(proof.screen.str()), " RETURNED FROM MAKING PROOF"));
  const std::string pickup =
      testing::CrLf({" THESE EXAMS ARE AN INSIDE JOB AT THE KELB",
                     " YOU WILL NEED THE SUBMITTER'S NAME TO PICK THESE UP"});
  EXPECT_EQ(proof.file("FOR010"), pickup);
  EXPECT_EQ(exam.file("FOR010"), pickup);
}

TEST(RunJob, ProofWithOneVersionPrintsTheProofOnly) {
  DriverRun proof("PROOF NUM", 1);
  EXPECT_EQ(proof.job(), -1);
  EXPECT_EQ(proof.ans(), (std::vector<std::string>{
                             "  19999   9999      1      2      0      0      0      4",
                             "PROOF NUM", " CORRECT ANSWERS ON THE PROOF", "    1  21111  21"}));
  auto out = proof.out();
  EXPECT_EQ(std::count(out.begin(), out.end(), "\f"), 1) << "one page";
  EXPECT_FALSE(proof.exists("FOR010")) << "no pick-up note without exams";
}

TEST(RunJob, TheScoringRuleOfAGradingJobFollowsTheMasterCopy) {
  const std::string rmw = " SCORES ARE NUMBER RIGHT - NUMBER WRONG DIVIDED BY 4";
  const std::string number = " THE SCORES BELOW ARE THE NUMBER OF RIGHT ANSWERS";
  const std::string notice =
      "     $  THE CORRECT ANSWER IS INDICATED AFTER EACH QUESTION NUMBER:  A 0 MEANS THAT $";
  struct Case {
    const char* job;
    bool right_minus_wrong;
  };
  for (const Case& c : std::vector<Case>{{"GRADE RMW", true},
                                         {"grade rmw", true},
                                         {"GRADE NUM", false},
                                         {"GRADE Rmw", false},
                                         {"GRADE    ", false}}) {
    DriverRun r(c.job, 3);
    r.job();
    auto out = r.out();
    auto box = std::find(out.begin(), out.end(), notice);
    auto rule = std::find(out.begin(), out.end(), c.right_minus_wrong ? rmw : number);
    ASSERT_NE(box, out.end()) << c.job << ": the master copy comes first";
    ASSERT_NE(rule, out.end()) << c.job;
    EXPECT_LT(box, rule) << c.job;
    EXPECT_FALSE(Contains(out, c.right_minus_wrong ? number : rmw)) << c.job;
    // The master copy numbers each question with its right answer.
    EXPECT_TRUE(Contains(out, "   1/2   FIRST QUESTION" + std::string(63, ' '))) << c.job;
    EXPECT_EQ(r.run->tab.IRMW, c.right_minus_wrong ? 1 : 0) << c.job;
  }
  // Outside grading the scoring columns are not looked at.
  DriverRun exam("EXAM  RMW", 1);
  exam.job();
  EXPECT_EQ(exam.run->tab.IRMW, 0);
}

// True when `line` holds no lower-case letter.
bool UpperCase(const std::string& line) {
  return std::none_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

TEST(RunProgram, KeyboardInputCutAfterAnyLineEndsTheRun) {
  // Realistic sessions through every dialogue that asks again: the name prompt, the menu
  // with its refusals and pauses, the file-name request of a file that cannot be opened,
  // the job set-up review, the stop of a bad access id, and the pause after a faulty bank.
  // Each is cut after every line; the end of the input accepts where an empty line would,
  // and a dialogue that would have to ask again ends the run.
  const std::string bank = testing::SourceFile("examples/PHYS1.QUE");
  struct Session {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> lines;
    std::vector<int> status;  // after 0, 1, ... all lines
    bool account_unwritable;  // a directory in the way of the account file
    std::string answer_keys;  // the answer-key file PHYS1.ANS of an earlier run, if any
  };
  const std::vector<Session> sessions = {
      {"local runs",
       {"mcexam"},
       {"",             // the name prompt asks again
        "PHYS1",        //
        "10,5000",      // refused as typed
        "6,GRADE",      // no answer file is found
        "",             // acceptance refused: " CANNOT GRADE EXAMS", a pause
        "0",            // the pause
        "6,PROOF",      //
        "2,PHYS1.QUE",  // the answer-key file named like the bank
        "",             // it cannot be opened: another name is asked for
        "PHYS1.QUE",    // the same again
        "PHYS1.KEY"},
       {2, 2, 0, 0, 2, 2, 2, 0, 2, 2, 2, 0},
       false,
       ""},
      {"version count above the limit in a damaged answer-key file",
       {"mcexam", "PHYS1.QUE"},
       {"10,40", ""},
       {2, 0, 0},
       false,
       testing::CrLf({"  12345    777   5000     22      0      0      0      4", "PROOF NUM"})},
      {"mainframe exam job",
       {"mcexam", "PHYS1.QUE"},
       {"6,TOLEXAM", "10,5000", "", "3,5000", "", "1,JSMITH", "3,40", ""},
       // A count above 3124 in the review comes back as 3124, which the end of the input
       // then accepts.
       {0, 0, 0, 0, 0, 0, 0, 0, 0},
       false,
       ""},
      {"mainframe proof job, account file not writable",
       {"mcexam", "PHYS1.QUE"},
       {"6,TOLPROOF", "", "5,NO", "", "S"},
       {0, 1, 1, 1, 1, 0},
       true,
       ""},
      {"access id that stops the job",
       {"mcexam", "PHYS1.QUE"},
       {"6,TOLEXAM", "", "1,J5MITH", "", "X"},
       {0, 0, 0, 1, 1, 1},
       false,
       ""},
      {"faulty bank", {"mcexam", "BAD.QUE"}, {""}, {2, 1}, false, ""},
  };
  for (const Session& s : sessions) {
    ASSERT_EQ(s.status.size(), s.lines.size() + 1) << s.what;
    for (std::size_t cut = 0; cut <= s.lines.size(); ++cut) {
      std::string keyboard;
      for (std::size_t k = 0; k < cut; ++k) keyboard += s.lines[k] + "\n";
      testing::BoundedRun r(keyboard, s.args);
      r.put("PHYS1.QUE", bank);
      r.put("BAD.QUE", testing::CrLf({"QQ A QUESTION", "QQ ANOTHER QUESTION"}));
      if (s.account_unwritable) std::filesystem::create_directory(r.dir / "TOLACC.DAT");
      if (!s.answer_keys.empty()) r.put("PHYS1.ANS", s.answer_keys);
      std::string where = std::string(s.what) + ", cut after " + std::to_string(cut) + " lines";
      int status = -1;
      try {
        status = RunProgram(*r.run);
      } catch (const std::exception& e) {
        ADD_FAILURE() << where << ": " << e.what();
      }
      EXPECT_FALSE(r.screen.overflowed()) << where;
      EXPECT_EQ(status, s.status[cut]) << where << "\n" << r.screen.str();
      // A run that could not do its job says why, in capitals.
      if (status != exit_status::kOk) {
        EXPECT_TRUE(UpperCase(r.lines().back())) << where;
      }
    }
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

// How the end of a run becomes the exit status, and the failures that can only show there.
TEST(ExitStatus, AFaultOfTheProgramItselfIsStatus70) {
  TestRun t;
  int status = RunToExitStatus(*t.run, [] { throw std::logic_error("table index out of range"); });
  EXPECT_EQ(status, exit_status::kInternalError);
  EXPECT_EQ(status, 70);
  EXPECT_EQ(Lines(t.screen.str()), std::vector<std::string>{" INTERNAL ERROR: table index out of range"});
  EXPECT_EQ(RunToExitStatus(*t.run, [] { throw RunEnded{exit_status::kFailed}; }),
            exit_status::kFailed);
  EXPECT_EQ(RunToExitStatus(*t.run, [] {}), exit_status::kOk);
}

TEST(ExitStatus, AFileThatCannotBeCompletedAtTheEndFailsTheRun) {
  TestRun t;
  ASSERT_TRUE(t.run->rec.open(12, "/dev/full", OpenStatus::Unknown, false));
  // A record small enough to stay buffered until the files are closed.
  int status = RunToExitStatus(*t.run, [&] { t.run->rec.write(12, "(' NO OPTIONS')"); });
  EXPECT_EQ(status, exit_status::kRecordError);
  EXPECT_EQ(Lines(t.screen.str()), (std::vector<std::string>{" CANNOT WRITE FILE /dev/full ON UNIT 12",
                                                              " No space left on device"}));
}

// The message file of an exam job is named by the environment: a full device, a directory.
TEST(ExitStatus, TheMessageFileOfAnExamJobCannotBeWritten) {
  testing::ScratchDir elsewhere;
  struct Case {
    std::string file;
    std::vector<std::string> message;
  };
  for (const Case& c : std::vector<Case>{
           {"/dev/full", {" CANNOT WRITE FILE /dev/full ON UNIT 10", " No space left on device"}},
           {elsewhere.path().string(),
            {" CANNOT OPEN FILE " + elsewhere.path().string() + " FOR UNIT 10"}}}) {
    DriverRun r("EXAM  NUM", 1);
    r.env["10"] = c.file;
    int status = RunToExitStatus(*r.run, [&] { RunJob(*r.run); });
    EXPECT_EQ(status, exit_status::kRecordError) << c.file;
    EXPECT_EQ(Lines(r.screen.str()), c.message) << c.file;
    // The run failed: the exams it printed do not replace the listing, which stays as it was.
    EXPECT_TRUE(r.out().empty()) << c.file;
  }
}

}  // namespace
}  // namespace mcexam
