/*
 * Checks the writing of a batch job that carries the question bank to the mainframe, along with
 * the helpers that name the job file, estimate its limits and put the job name in capitals. The
 * whole-job tests run the account review first, so the typed keys pass through it and its results
 * reach the job cards. The job is then compared in its order: job card, limits, program, bank
 * cards, print files, parameter card and run line. WriteMainframeJob does not return to its caller
 * in these tests: success and failure alike end the run and differ in the status.
 */
#include "mainframe/mainframe_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mainframe/job_expected.h"
#include "test_support.h"

namespace mcexam {
namespace {

using testing::Cat;
using testing::CrLf;
using testing::EndStatus;
using testing::Instructions;
using testing::kProgram;
using testing::Lines;
using testing::Pad;
using testing::TestRun;
using V = std::vector<std::string>;

TEST(MainframeFtpHost, IsTheInstallationSetting) {
  // The host comes from the build configuration, so the test compares with that macro and does not
  // spell out a name.
  EXPECT_EQ(MainframeFtpHost(), MCEXAM_CONFIGURED_FTP_HOST);
  EXPECT_FALSE(MainframeFtpHost().empty());
}

TEST(JobFileName, FromTheQuestionBankName) {
  struct Case {
    const char* bank;
    const char* job;
  };
  // The name ends at the first dot or blank after any leading "..\" and is cut to 8 characters. A
  // backslash path counts towards the 8: "..\LONGNAME" keeps "..\LONGN". A path with forward
  // slashes is kept whole, and the limit applies to the part after the last slash. The 40-letter
  // name fills the field, so there is no blank to end it.
  for (const Case& c :
       std::vector<Case>{{"PHYS1.QUE", "PHYS1.JOB"},
                         {"LONGNAME12.QUE", "LONGNAME.JOB"},
                         {"..\\PHYS.QUE", "..\\PHYS.JOB"},
                         {"../PHYS.QUE", "../PHYS.JOB"},
                         {"..\\LONGNAME.QUE", "..\\LONGN.JOB"},
                         {"PHYS", "PHYS.JOB"},
                         {"PHYS.A.B", "PHYS.JOB"},
                         {"PHYS X.QUE", "PHYS.JOB"},
                         // The 8-character limit holds without a "." too,
                         // so the name fits the 12 columns of "put".
                         {"PHYSICSBANK", "PHYSICSB.JOB"},
                         {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN", "ABCDEFGH.JOB"},
                         {"..\\NODOT", "..\\NODOT.JOB"},
                         // Beside a bank in another directory, whatever dots it has.
                         {"/data/class.2026/P.QUE", "/data/class.2026/P.JOB"},
                         {"../v1.2/LONGNAME12.QUE", "../v1.2/LONGNAME.JOB"}})
    EXPECT_EQ(JobFileName(Text<40>(c.bank)), c.job) << c.bank;
}

TEST(EstimateExamJob, TimeAndLinesWithTheirLimits) {
  struct Case {
    int nexam, nq, ndblsp;
    const char* time;
    const char* lines;
    char job_class;  // from a review that set class "1"
  };
  // The figures agree with copies times questions over 25 for the time and over 40 for the lines,
  // cut to whole numbers, with lower limits 3 and 10 and the upper limit 999. For 10 copies of 30
  // questions the lines come to 7, raised to 10; double spacing gives 600 / 40 = 15, not twice 10.
  // The time ignores spacing.
  for (const Case& c : std::vector<Case>{{100, 50, 0, "200", "125", '1'},
                                         {10, 30, 0, "012", "010", 'A'},
                                         // Double spacing doubles before the limits apply.
                                         {100, 50, 1, "200", "250", '1'},
                                         {10, 30, 1, "012", "015", 'A'},
                                         {1, 1, 0, "003", "010", 'A'},
                                         {3124, 74, 1, "999", "999", '1'},
                                         {20, 50, 0, "040", "025", 'A'},
                                         {25, 41, 0, "041", "025", '1'}}) {
    Text<3> time = "XXX", lines = "XXX";
    char job_class = '1';
    EstimateExamJob(time, lines, c.nexam, c.nq, c.ndblsp, job_class);
    EXPECT_EQ(time.str(), c.time) << c.nexam << "x" << c.nq;
    EXPECT_EQ(lines.str(), c.lines) << c.nexam << "x" << c.nq;
    EXPECT_EQ(job_class, c.job_class) << c.nexam << "x" << c.nq;
  }
}

TEST(GradingTimeEstimate, WorkedValuesAndTheTimeTable) {
  struct Case {
    int nexam, nq, T;
    const char* time;
  };
  // The estimate is not printed as it is but raised to the top of its range: 15 becomes 019, 36
  // becomes 099 and 152 becomes 399.
  for (const Case& c : std::vector<Case>{
           {1, 50, 15, "019"}, {200, 74, 36, "099"}, {1000, 74, 152, "399"}, {1, 1, 0, "001"}}) {
    int T = GradingTimeEstimate(c.nexam, c.nq);
    EXPECT_EQ(T, c.T) << c.nexam << "x" << c.nq;
    EXPECT_EQ(TimeLimitText(T), c.time) << c.nexam << "x" << c.nq;
  }
  struct Limit {
    int T;
    const char* time;
  };
  // Takes both ends of the ranges, so a border moved by one fails: 29 gives 029 but 30 gives 099.
  // Values below 1 share the text of 1.
  for (const Limit& l : std::vector<Limit>{{-3, "001"},
                                           {1, "001"},
                                           {2, "002"},
                                           {3, "009"},
                                           {9, "009"},
                                           {10, "019"},
                                           {19, "019"},
                                           {20, "029"},
                                           {29, "029"},
                                           {30, "099"},
                                           {59, "099"},
                                           {60, "399"},
                                           {199, "399"},
                                           {200, "999"},
                                           {5000, "999"}})
    EXPECT_EQ(TimeLimitText(l.T), l.time) << l.T;
}

std::vector<std::string> Banner() {
  V lines;
  // The gap shrinks by 4 columns a line: 46, 42 and so on to 2 at k = 11. From k = 12 on it would
  // be negative, and a negative number cast to size_t would ask for a huge string, so it is held
  // at 0.
  for (int k = 0; k < 15; ++k)
    lines.push_back("ERROR" + std::string(static_cast<std::size_t>(std::max(46 - 4 * k, 0)), ' ') +
                    "ERROR");
  return lines;
}

TEST(TUPCASE, LettersAndBlanksBecomeUpperCase) {
  TestRun t;
  Text<8> s = "minea";
  // The text is changed in place; the blanks that fill it up to its length must pass as valid
  // characters.
  TUPCASE(t.run->rec, s);
  EXPECT_EQ(s.str(), "MINEA   ");
  Text<12> mixed = "Ab Cd zZ";
  TUPCASE(t.run->rec, mixed);
  EXPECT_EQ(mixed.str(), "AB CD ZZ    ");
  EXPECT_EQ(t.screen.str(), "");
}

TEST(TUPCASE, OtherCharacterStopsWithTheBanner) {
  TestRun t("anything\n");
  // The letters before the 3 are already capitals when the stop comes and the a after it is not,
  // so the message shows MIN3a. This fixes the work from left to right, one character at a time.
  Text<8> s = "min3a";
  EXPECT_EQ(EndStatus([&] { TUPCASE(t.run->rec, s); }), exit_status::kFailed);
  V want = Banner();
  for (const std::string& l :
       V{" STOPPED IN SUBROUTINE TUPCASE ", " NOT ALPHABETICAL CA = 3",
         " CHARACTER IS NOT APPROPRIATE FOR UPPER CASE", " THIS PROBABLY IS AN INCORRECT JOB NAME ",
         " ENTIRE STRING IS MIN3a   ", " ENTER ANYTHING TO STOP "})
    want.push_back(l);
  EXPECT_EQ(Lines(t.screen.str()), want);
  EXPECT_EQ(want[11], "ERROR  ERROR");
  EXPECT_EQ(want[12], "ERRORERROR");
  // The pause has read its line.
  EXPECT_EQ(t.run->rec.line_number(kKeyboard), 1);

  // End of the keyboard input at the pause ends the run just the same.
  TestRun u("");
  Text<4> dot = "a.b";
  EXPECT_THROW(TUPCASE(u.run->rec, dot), RunEnded);
  EXPECT_EQ(Lines(u.screen.str())[19], " ENTIRE STRING IS A.b ");
}

// A small bank: a short card, an empty one and one longer than 80 columns.
const std::string kLongCard =
    "AA 2 (1) ONE (2) TWO (3) THREE (4) FOUR (5) FIVE" + std::string(30, ' ') + "XYZ";
// The long card has 48 columns of text, 30 blanks and XYZ, 81 in all, so cutting it to 80 loses
// just the Z. The empty card must become 80 blanks, not vanish. The constant is built from
// kLongCard and therefore has to stay below it.
const std::string kBank =
    CrLf({"QQ WHAT IS TWO PLUS TWO?", "", kLongCard, "QQ    SECOND QUESTION"});
// Its cards in the job, and the delimiter that ends them.
const V kBankCards = {Pad("QQ WHAT IS TWO PLUS TWO?", 80), Pad("", 80), kLongCard.substr(0, 80),
                      Pad("QQ    SECOND QUESTION", 80), "@@"};

// A mainframe job run as the menu leaves it: bank open on unit 3, listing on unit 12.
struct JobRun : TestRun {
  // The files are written before they are opened, since OpenStatus::Old needs an existing bank.
  // The text in PHYS1.OUT lets a test see whether the job writer touches the listing.
  JobRun(const std::string& keys, const std::string& jobnam, int nexam = 10, int nq = 30)
      : TestRun(keys) {
    put("PHYS1.QUE", kBank);
    put("PHYS1.OUT", "EARLIER LISTING\r\n");
    run->rec.open(3, "PHYS1.QUE", OpenStatus::Old, false);
    run->rec.open(12, "PHYS1.OUT", OpenStatus::Unknown, true);
    JOBNAM = jobnam;
    NEXAM = nexam;
    NQ = nq;
  }
  int call() {
    // NEXAM and JOBNAM may come back changed by the review, which is why they are members that a
    // test can read after the call.
    return EndStatus([&] { WriteMainframeJob(*run, QFNAME, IX, IY, NDBLSP, NQ, NEXAM, JOBNAM); });
  }
  V job() { return Lines(file("PHYS1.JOB")); }
  V shown() { return Lines(screen.str()); }
  // The screen after the last prompt of the job set-up review.
  V after_review() {
    V s = shown();
    // Searches from the end, because each change shows the prompt once more. The base of a reverse
    // iterator is the element after the one found, so the result starts just below the last
    // prompt.
    auto it = std::find(s.rbegin(), s.rend(), " ENTER (CARRIAGE RETURN <CR>) IF EVERYTHING IS OK");
    return V(it.base(), s.end());
  }

  Text<40> QFNAME = "PHYS1.QUE";
  std::int32_t IX = 19999, IY = 9999, NDBLSP = 0, NQ = 0, NEXAM = 0;
  Text<9> JOBNAM;
};

const V kPrintFiles = {"//GO.FT10F001 DD SYSOUT=H,DCB=(RECFM=UA,BLKSIZE=133)",
                       "//GO.FT11F001 DD SYSOUT=A,DCB=(RECFM=UA,BLKSIZE=133)"};
// Kept apart from the other two because its output class can differ: a proof job that is routed
// has H here. The SYSIN statement comes with it, as the parameter card must follow directly.
const V kThirdPrintFile = {"//GO.FT12F001 DD SYSOUT=A,DCB=(RECFM=UA,BLKSIZE=133)",
                           "//GO.SYSIN DD *"};

TEST(WriteMainframeJob, ExamPrintingJob) {
  JobRun r("", "TOLEXANUM", 10, 30);
  // An earlier, longer job file is replaced as a whole.
  r.put("PHYS1.JOB", CrLf(V(40, "OLD JOB LINE")));
  EXPECT_EQ(r.call(), exit_status::kOk);
  // The time is 10 * 30 / 25 = 12. It is short enough to turn the overnight class 1 of the
  // accepted review into A.
  V want = {"//MINEA    JOB ,'QUENBERG.UNKNOWN ',CLASS=A,MSGCLASS=H",
            "/*JOBPARM HEADER=INSIDE,TIME=012,LINES=010,FORMS=1041"};
  want = Cat(Cat(Cat(Cat(want, kProgram), kBankCards), kPrintFiles), kThirdPrintFile);
  // Eight numbers, each 7 columns wide. The first four are IX, IY, the copies and the questions,
  // and the seventh is NDBLSP, as the grading job below shows with a 1 there.
  want.push_back("  19999   9999     10     30      6      1      0      0");
  want.push_back("EXAM");
  EXPECT_EQ(r.job(), want);
  EXPECT_EQ(r.after_review(), Cat({" YOU HAVE MADE THE FILE PHYS1.JOB WHICH PRINTS EXAMS"},
                                  Instructions("PHYS1.JOB")));
  // The listing that unit 12 held is closed, not written.
  EXPECT_EQ(r.file("PHYS1.OUT"), "EARLIER LISTING\r\n");
  EXPECT_EQ(r.file("TOLACC.DAT"), CrLf({Pad("MINE", 15), Pad("UNKNOWN", 15)}));
}

TEST(WriteMainframeJob, ExamJobCardFromTheReview) {
  struct Case {
    std::string keys;
    int nexam, nq, ndblsp;
    std::string card, jobparm;
  };
  // The first three jobs need a time of 200, too long for the automatic class A, so the answer to
  // item 5 decides. The access id is put in capitals and cut to 8 columns for the card, while the
  // instructor keeps the case typed: jsmith gives JSMITHA, but smithson stays as it is.
  for (const Case& c : std::vector<Case>{
           // A long job keeps the class of the review: overnight is class 1, now is A.
           {"\n", 100, 50, 0, "//MINEA    JOB ,'QUENBERG.UNKNOWN ',CLASS=1,MSGCLASS=H",
            "/*JOBPARM HEADER=INSIDE,TIME=200,LINES=125,FORMS=1041"},
           {"5,NOW\n\n", 100, 50, 0, "//MINEA    JOB ,'QUENBERG.UNKNOWN ',CLASS=A,MSGCLASS=H",
            "/*JOBPARM HEADER=INSIDE,TIME=200,LINES=125,FORMS=1041"},
           {"5,NOW\n\n", 100, 50, 1, "//MINEA    JOB ,'QUENBERG.UNKNOWN ',CLASS=A,MSGCLASS=H",
            "/*JOBPARM HEADER=INSIDE,TIME=200,LINES=250,FORMS=1041"},
           // Forms 0001 leaves the forms clause out (its 11 columns stay blank).
           {"2,0001\n\n", 10, 30, 0, "//MINEA    JOB ,'QUENBERG.UNKNOWN ',CLASS=A,MSGCLASS=H",
            "/*JOBPARM HEADER=INSIDE,TIME=012,LINES=010" + std::string(11, ' ')},
           {"2,1001\n1,jsmith\n4,smithson\n\n", 10, 30, 0,
            "//JSMITHA  JOB ,'QUENBERG.smithson',CLASS=A,MSGCLASS=H",
            "/*JOBPARM HEADER=INSIDE,TIME=012,LINES=010,FORMS=1001"},
           {"1,ABCDEFGHIJ\n\n", 10, 30, 0, "//ABCDEFGH JOB ,'QUENBERG.UNKNOWN ',CLASS=A,MSGCLASS=H",
            "/*JOBPARM HEADER=INSIDE,TIME=012,LINES=010,FORMS=1041"}}) {
    JobRun r(c.keys, "TOLEXANUM", c.nexam, c.nq);
    r.NDBLSP = c.ndblsp;
    EXPECT_EQ(r.call(), exit_status::kOk) << c.keys;
    V job = r.job();
    ASSERT_GE(job.size(), 2u);
    EXPECT_EQ(job[0], c.card) << c.keys;
    EXPECT_EQ(job[1], c.jobparm) << c.keys;
  }
}

TEST(WriteMainframeJob, CopiesChangedInTheReviewGoIntoTheParameterCard) {
  JobRun r("3,5000\n\n\n", "TOLEXANUM", 10, 30);
  EXPECT_EQ(r.call(), exit_status::kOk);
  EXPECT_EQ(r.NEXAM, 3124);
  V job = r.job();
  // Both limits reach 999 because they are worked out from the 3124 copies left by the review.
  // Taken from the 10 copies passed in, they would be 012 and 010, so the estimate must come after
  // the review.
  EXPECT_EQ(job[1], "/*JOBPARM HEADER=INSIDE,TIME=999,LINES=999,FORMS=1041");
  EXPECT_EQ(job[job.size() - 2], "  19999   9999   3124     30      6      1      0      0");
}

// A grading job takes its time from the other estimate: 1 copy of 50 questions gives 15, printed
// as 019. Lines and cards are fixed, so double spacing changes the parameter card and not the
// LINES value.
TEST(WriteMainframeJob, GradingJobWithUnitWeights) {
  JobRun r("", "TOLGRARMW", 1, 50);
  r.NDBLSP = 1;
  EXPECT_EQ(r.call(), exit_status::kOk);
  V want = {"//MINEA    JOB ,'QUENBERG.UNKNOWN ',CLASS=A,MSGCLASS=H",
            "/*JOBPARM TIME=019,LINES=15,CARDS=4000"};
  want = Cat(Cat(want, kProgram), kBankCards);
  // The weight data is empty: FT08 is followed at once by FT10.
  want = Cat(Cat(Cat(want, {"//GO.FT07F001 DD SYSOUT=H", "//GO.FT08F001 DD *"}), kPrintFiles),
             kThirdPrintFile);
  want.push_back("  19999   9999      1     50      6      1      1      0");
  // The run line ends with the last three letters of the job name: TOLGRARMW gives RMW, TOLGRANUM
  // below gives NUM.
  want.push_back("GRADE RMW");
  EXPECT_EQ(r.job(), want);
  EXPECT_EQ(r.after_review(), Cat({" YOU HAVE MADE THE FILE PHYS1.JOB WHICH GRADES EXAMS"},
                                  Instructions("PHYS1.JOB")));
}

TEST(WriteMainframeJob, GradingJobCarriesTheWeightsThatAreNotOne) {
  JobRun r("", "TOLGRANUM", 200, 74);
  // A weight of 0 differs from 1 as much as 2.5 does, so both are sent. The rest are left out, and
  // two weights add two lines to the 18 of a grading job without any.
  r.run->tab.WT(7) = 2.5f;
  r.run->tab.WT(74) = 0.0f;
  EXPECT_EQ(r.call(), exit_status::kOk);
  V job = r.job();
  ASSERT_EQ(job.size(), 20u);
  EXPECT_EQ(job[1], "/*JOBPARM TIME=099,LINES=15,CARDS=4000");
  EXPECT_EQ(job[11], "//GO.FT08F001 DD *");
  // The question number goes out negated, here -7 for question 7, followed by the weight with six
  // decimals.
  EXPECT_EQ(job[12], "          -7        2.500000");
  EXPECT_EQ(job[13], "         -74        0.000000");
  EXPECT_EQ(job[14], kPrintFiles[0]);
  EXPECT_EQ(job[19], "GRADE NUM");
}

TEST(WriteMainframeJob, ProofJobHoldsOrPrintsItsThirdPrintFile) {
  struct Case {
    std::string keys;
    std::string sysout, jobnam;
  };
  // The job name left by the review decides the third print file: YES, the default, gives TOLPRO
  // and output class H, while NO gives TOLPRA and class A. The job has 16 lines, since a proof
  // carries no weight data.
  for (const Case& c : std::vector<Case>{{"", "H", "TOLPRO   "}, {"5,NO\n\n", "A", "TOLPRA   "}}) {
    JobRun r(c.keys, "TOLPROOF", 1000, 74);
    EXPECT_EQ(r.call(), exit_status::kOk);
    EXPECT_EQ(r.JOBNAM.str(), c.jobnam);
    V job = r.job();
    ASSERT_EQ(job.size(), 16u);
    EXPECT_EQ(job[1], "/*JOBPARM TIME=399,LINES=15,CARDS=4000");
    EXPECT_EQ(job[10], kPrintFiles[0]);
    EXPECT_EQ(job[12], "//GO.FT12F001 DD SYSOUT=" + c.sysout + ",DCB=(RECFM=UA,BLKSIZE=133)");
    EXPECT_EQ(job[13], "//GO.SYSIN DD *");
    EXPECT_EQ(job[14], "  19999   9999   1000     74      6      1      0      0");
    EXPECT_EQ(job[15], "PROOF");
    EXPECT_EQ(r.after_review()[0], " YOU HAVE MADE THE FILE PHYS1.JOB TO MAKE A PROOF");
  }
}

// An unrecognized name still gets a complete job up to the parameter card, with the limits of a
// grading job. The run line and the message that names the purpose are left out, so the
// instructions follow the review at once.
TEST(WriteMainframeJob, JobOfNoKnownKindHasNoRunLineAndNoMessage) {
  JobRun r("", "TOLXYZNUM", 1, 1);
  EXPECT_EQ(r.call(), exit_status::kOk);
  V job = r.job();
  EXPECT_EQ(job[1], "/*JOBPARM TIME=001,LINES=15,CARDS=4000");
  EXPECT_EQ(job.back(), "  19999   9999      1      1      6      1      0      0");
  EXPECT_EQ(r.after_review(), Instructions("PHYS1.JOB"));
}

TEST(WriteMainframeJob, JobFileNameFollowsTheBank) {
  for (const char* bank : {"LONGNAME12.QUE", "..\\PHYS.QUE"}) {
    TestRun t;
    t.put(bank, kBank);
    t.run->rec.open(3, bank, OpenStatus::Old, false);
    Text<40> QFNAME = bank;
    std::int32_t IX = 1, IY = 3, NDBLSP = 0, NQ = 4, NEXAM = 2;
    Text<9> JOBNAM = "TOLEXANUM";
    EXPECT_THROW(WriteMainframeJob(*t.run, QFNAME, IX, IY, NDBLSP, NQ, NEXAM, JOBNAM), RunEnded);
    std::string job = JobFileName(QFNAME);
    // The count matches the exam job above: 2 cards, 3 program statements, 5 lines of bank, 4
    // print and input statements, the parameter card and the run line.
    EXPECT_EQ(Lines(t.file(job)).size(), 16u) << bank;
    V s = Lines(t.screen.str());
    EXPECT_EQ(s[11], " YOU HAVE MADE THE FILE " + job + " WHICH PRINTS EXAMS");
    EXPECT_EQ(s[16], " THEN put " + Pad(job, 12));
  }
}

// The bank is in-stream data that no card of it can end: a program's "/*" comment or a card
// that reads like a job statement stay data, and the delimiter is one that begins no card.
TEST(WriteMainframeJob, BankCardsNeverEndTheDataOrBecomeStatements) {
  struct Case {
    std::vector<std::string> cards;
    std::string delimiter;
  };
  // Delimiters are tried in the order @@, $$, ##, !!, and the first that begins no card is taken.
  // Two leading characters are enough to rule one out: the card "@@ IS PRINTED" moves the choice
  // to $$.
  for (const Case& c : std::vector<Case>{
           {{"QQ WHAT DOES THIS C PROGRAM PRINT?", "/* A COMMENT */", "//X EXEC PGM=IEFBR14"}, "@@"},
           {{"QQ WHICH KEY?", "@@ IS PRINTED", "AA 1 (1) A (2) B (3) C (4) D (5) E"}, "$$"},
           {{"@@", "$$", "##"}, "!!"}}) {
    JobRun r("", "TOLEXANUM", 2, 1);
    r.put("PHYS1.QUE", CrLf(c.cards));
    // The constructor has already opened unit 3 on the standard bank, so it is opened again after
    // the file is replaced.
    r.run->rec.open(3, "PHYS1.QUE", OpenStatus::Old, false);
    EXPECT_EQ(r.call(), exit_status::kOk);
    V job = r.job();
    V cards;
    for (const std::string& card : c.cards) cards.push_back(Pad(card, 80));
    cards.push_back(c.delimiter);
    ASSERT_GE(job.size(), 5 + cards.size());
    // The delimiter stands in the statement before the data and again alone after the last card.
    // The two must agree, or the system would read on past the bank.
    EXPECT_EQ(job[4], "//GO.FT03F001 DD DATA,DLM=" + c.delimiter);
    EXPECT_EQ(V(job.begin() + 5, job.begin() + 5 + static_cast<long>(cards.size())), cards);
  }
  // Every delimiter begins a card: the job is not written.
  JobRun all("", "TOLEXANUM", 2, 1);
  all.put("PHYS1.QUE", CrLf({"@@", "$$", "##", "!! FOUR"}));
  all.run->rec.open(3, "PHYS1.QUE", OpenStatus::Old, false);
  // The search for a delimiter has to finish before the job file is created, because no PHYS1.JOB
  // may be left behind.
  EXPECT_EQ(all.call(), exit_status::kFailed);
  EXPECT_EQ(all.shown().back(), " THE BANK CANNOT BE SENT AS DATA: CHANGE THE FIRST COLUMNS OF ONE");
  EXPECT_FALSE(all.exists("PHYS1.JOB"));
}

TEST(WriteMainframeJob, AccessIdThatIsNoNameStopsInTUPCASE) {
  // The review accepts an id with a digit; it is TUPCASE that refuses it later. The last line, x,
  // answers the pause of that stop.
  JobRun r("1,J0E\n\nx\n", "TOLEXANUM");
  r.put("PHYS1.JOB", "LAST WEEK'S JOB\r\n");
  EXPECT_EQ(r.call(), exit_status::kFailed);
  V s = r.shown();
  // Two reviews take 22 lines, so the banner starts at 22 and its messages at 37. The string shown
  // is J0EA, because the A is added to the id before the check.
  EXPECT_EQ(s[22], Banner()[0]);
  EXPECT_EQ(s[38], " NOT ALPHABETICAL CA = 0");
  EXPECT_EQ(s[41], " ENTIRE STRING IS J0EA    ");
  EXPECT_EQ(s.back(), " ENTER ANYTHING TO STOP ");
  // Nothing was written into the job file.
  EXPECT_EQ(r.file("PHYS1.JOB"), "LAST WEEK'S JOB\r\n");
}

TEST(WriteMainframeJob, JobFileThatCannotBeCreatedEndsTheRun) {
  JobRun r("", "TOLEXANUM");
  // A directory under the job's name makes creating the file fail. The account review has been
  // accepted by then, so the error is the single line after it and no transfer instructions
  // follow.
  std::filesystem::create_directory(r.dir / "PHYS1.JOB");
  EXPECT_EQ(r.call(), exit_status::kFailed);
  EXPECT_EQ(r.after_review(), V{" CANNOT CREATE THE JOB FILE PHYS1.JOB"});
  EXPECT_EQ(r.file("PHYS1.OUT"), "EARLIER LISTING\r\n");
}

// A bank that already ends in .JOB gives a job file of the same name. Creating it would empty the
// bank before its cards are copied, so the run has to fail first, with the message used when a
// file cannot be created.
TEST(WriteMainframeJob, JobFileNeverOverwritesTheQuestionBank) {
  TestRun t;
  t.put("PHYS.JOB", kBank);
  t.run->rec.open(3, "PHYS.JOB", OpenStatus::Old, false);
  Text<40> QFNAME = "PHYS.JOB";
  std::int32_t IX = 1, IY = 3, NDBLSP = 0, NQ = 4, NEXAM = 2;
  Text<9> JOBNAM = "TOLEXANUM";
  EXPECT_EQ(
      EndStatus([&] { WriteMainframeJob(*t.run, QFNAME, IX, IY, NDBLSP, NQ, NEXAM, JOBNAM); }),
      exit_status::kFailed);
  V s = Lines(t.screen.str());
  EXPECT_EQ(s[11], " CANNOT CREATE THE JOB FILE PHYS.JOB");
  EXPECT_EQ(t.file("PHYS.JOB"), kBank);
}

}  // namespace
}  // namespace mcexam
