// A mainframe job as its users make one: the sample bank, the menu answered from the
// keyboard with the run type TOLEXAM, and in the next run TOLGRADE on the answer file
// that has come back from the reader. Each run writes the job file and tells the user how
// to send it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mainframe/job_expected.h"
#include "mainframe/mainframe_job.h"
#include "test_support.h"

namespace mcexam {
namespace {

using testing::Cat;
using testing::Instructions;
using testing::kProgram;
using testing::Lines;
using testing::Pad;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunProgramIn;
using testing::ScratchDir;
using testing::WriteFile;
using V = std::vector<std::string>;

// The menu display: the thirteen items and the weights of the 22 questions of the sample
// bank, question 6 counting double (its weight card).
V MenuDisplay(const std::string& answer_file, const std::string& run_type) {
  const V labels = {" QUESTION FILE NAME",
                    " RAND NUMBER/ANS FILE",
                    " MASTER/ STATISTICS  OUTPUT FILE",
                    " STUDENT ANS FILE:SCHAR(2)",
                    " STUDENT GRADE FILE",
                    " RUN TYPE PROOF,EXAM, TOLEXAM, GRADE",
                    " GRADE (NUMBER RIGHT, RMW/4)",
                    " ALPHABATIZE BY SECTION",
                    " RAND SEEDS IX:IY",
                    " # EXAMS, NOTE # Q'S IN Q FILE IS >>>>> ",
                    " SINGLE OR DOUBLE SPACED",
                    " DUP RIGHT ANS IN FORM IQ:IANS:IQ:IANS",
                    "   Q WEIGHTS   IN FORM IQ:QWT:IQ:QWT"};
  const V values = {
      "PHYS1.QUE", "PHYS1.ANS",  "PHYS1.OUT", answer_file, "PHYS1.GRA", run_type, "NUMBER RIGHT",
      "NO",        "19999:9999", "1",         "SINGLE",    "",          ""};
  V lines = {" THE MENU NAME IS " + Pad("PHYS1.MNU", 64)};
  for (int i = 1; i <= 13; ++i)
    lines.push_back(FormatI(i, 3) + Pad(labels[i - 1], 40) + " " + Pad(values[i - 1], 34));
  lines.push_back(" QUESTION WTS");
  std::string row;
  for (int q = 1; q <= 22; ++q) {
    row += FormatI(q, 3) + (q == 6 ? " 2.0" : " 1.0");
    if (q % 10 == 0 || q == 22) {
      lines.push_back(row);
      row.clear();
    }
  }
  return Cat(lines, {" ENTER THE LINE NUMBER, CHANGE, TO CHANGE A LINE", " ENTER S TO STOP",
                     " ENTER (CARRIAGE RETURN <CR>) IF EVERYTHING IS OK"});
}

const V kBankScan = {" FOUND IWWQ", " IT2=" + FormatI(4, 12),
                     " THE QUESTION FILE CONTAINS 22 QUESTIONS"};
const std::string kBankCount = " THE QUESTION FILE CONTAINS 22 QUESTIONS";

V Review(const std::string& access_id) {
  return {
      " PROGRAM TO SET UP EXAM JCL",
      " THE QUESTION FILE CONTAINS 22 QUESTIONS",
      " THE FILE IS   -------->  " + Pad("PHYS1.QUE", 40),
      "  1" + Pad(" TOLDC ACCESS ID ---------------------", 60) + " " + Pad(access_id, 15),
      "  2" + Pad(" FORMS 0001 ALL CAPS; 1001 U/L CASE; 1041 U/L NARROW", 60) + " " +
          Pad("1041", 15),
      "  3" + Pad(" EXAM COPIES NEEDED (3124 MAX)", 60) + " " + Pad("1", 15),
      "  4" + Pad(" INSTRUCTORS NAME --------------------------", 60) + " " + Pad("UNKNOWN", 15),
      "  5" + Pad(" NEEDED NOW (ALL CAPS WIDE PAPER ONLY); OVERNIGHT", 60) + " " +
          Pad("OVERNIGHT", 15),
      " ENTER THE LINE NUMBER, CHANGE, TO CHANGE A LINE",
      " ENTER S TO STOP",
      " ENTER (CARRIAGE RETURN <CR>) IF EVERYTHING IS OK"};
}

// The sample bank as in-stream data: every card in 80 columns, then the delimiter.
V BankCards() {
  V cards;
  for (const std::string& line : Lines(testing::SourceFile("examples/PHYS1.QUE")))
    cards.push_back(Pad(line, 80));
  cards.push_back("@@");
  return cards;
}

const V kPrintFilesAndCards = {"//GO.FT10F001 DD SYSOUT=H,DCB=(RECFM=UA,BLKSIZE=133)",
                               "//GO.FT11F001 DD SYSOUT=A,DCB=(RECFM=UA,BLKSIZE=133)",
                               "//GO.FT12F001 DD SYSOUT=A,DCB=(RECFM=UA,BLKSIZE=133)",
                               "//GO.SYSIN DD *",
                               "  19999   9999      1     22      6      1      0      0"};

TEST(MainframeJobEndToEnd, ExamJobThenGradingJobOnTheSampleBank) {
  ScratchDir dir;
  WriteFile(dir / "PHYS1.QUE", testing::SourceFile("examples/PHYS1.QUE"));
  WriteFile(dir / "PHYS1.TXT", testing::SourceFile("tests/e2e/mainframe_job/PHYS1.TXT"));

  // 1. Run type TOLEXAM; in the job set-up the access id becomes jsmith.
  ProgramResult exam = RunProgramIn(dir.path(), {"PHYS1.QUE"}, "6,TOLEXAM\n\n1,jsmith\n\n");
  EXPECT_EQ(exam.status, 0);
  V screen = Cat(Cat(kBankScan, MenuDisplay("PHYS1.SAN", "PROOF")),
                 Cat({kBankCount}, MenuDisplay("PHYS1.SAN", "TOLEXAM")));
  screen = Cat(Cat(screen, Review("MINE")), Review("jsmith"));
  screen.push_back(" YOU HAVE MADE THE FILE PHYS1.JOB WHICH PRINTS EXAMS");
  EXPECT_EQ(Lines(exam.screen), Cat(screen, Instructions("PHYS1.JOB")));

  V job = {"//JSMITHA  JOB ,'QUENBERG.UNKNOWN ',CLASS=A,MSGCLASS=H",
           "/*JOBPARM HEADER=INSIDE,TIME=003,LINES=010,FORMS=1041"};
  job = Cat(Cat(Cat(job, kProgram), BankCards()), kPrintFilesAndCards);
  job.push_back("EXAM");
  EXPECT_EQ(Lines(ReadFile(dir / "PHYS1.JOB")), job);
  EXPECT_EQ(Lines(ReadFile(dir / "PHYS1.ANS")),
            (V{"  19999   9999      1     22      0      0      0      4", "TOLEXANUM"}));
  EXPECT_EQ(Lines(ReadFile(dir / "TOLACC.DAT")), (V{Pad("jsmith", 15), Pad("UNKNOWN", 15)}));

  // 2. The menu proposes grading after the exam job and finds the text answer file; the
  //    run type becomes TOLGRADE, and the job set-up is accepted by the end of the input.
  ProgramResult grade = RunProgramIn(dir.path(), {"PHYS1.QUE"}, "6,TOLGRADE\n\n");
  EXPECT_EQ(grade.status, 0);
  screen =
      Cat(kBankScan, {" SAN FILE " + Pad("PHYS1.SAN", 40) + " IS EMPTY",
                      " WILL TRY TO READ OIR FILE", " OIR FILE IS EMPTY", " DSA FILE IS EMPTY"});
  screen = Cat(Cat(screen, MenuDisplay("PHYS1.TXT", "GRADE")),
               Cat({kBankCount}, MenuDisplay("PHYS1.TXT", "TOLGRADE")));
  screen = Cat(screen, Review("jsmith"));
  screen.push_back(" YOU HAVE MADE THE FILE PHYS1.JOB WHICH GRADES EXAMS");
  EXPECT_EQ(Lines(grade.screen), Cat(screen, Instructions("PHYS1.JOB")));

  job = {"//JSMITHA  JOB ,'QUENBERG.UNKNOWN ',CLASS=A,MSGCLASS=H",
         "/*JOBPARM TIME=009,LINES=15,CARDS=4000"};
  job = Cat(Cat(job, kProgram), BankCards());
  // The weight of question 6 goes to the mainframe with the job.
  job =
      Cat(job, {"//GO.FT07F001 DD SYSOUT=H", "//GO.FT08F001 DD *", "          -6        2.000000"});
  job = Cat(job, kPrintFilesAndCards);
  job.push_back("GRADE NUM");
  EXPECT_EQ(Lines(ReadFile(dir / "PHYS1.JOB")), job);
  EXPECT_EQ(Lines(ReadFile(dir / "PHYS1.ANS")),
            (V{"  19999   9999      1     22      0      0      0      4", "TOLGRANUM"}));
  // The answer file is left as the reader wrote it; nothing was graded here.
  EXPECT_EQ(ReadFile(dir / "PHYS1.TXT"), testing::SourceFile("tests/e2e/mainframe_job/PHYS1.TXT"));
  EXPECT_EQ(ReadFile(dir / "PHYS1.GRA"), "");
}

}  // namespace
}  // namespace mcexam
