/*
 * Checks the review in which the user sees and changes the five settings of a mainframe job before
 * accepting them. Each test feeds a string of typed lines to a run in its own directory, then
 * looks at three results: the screen, the variables handed back to the caller and the account file
 * TOLACC.DAT. A typed line changes an item and brings the review back, stops the run, or accepts.
 * Acceptance writes the account file, so the id and instructor become the defaults of a later run.
 * Many tests find a line by its position, relying on a plain review having 11 lines.
 */
#include "mainframe/job_account.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace mcexam {
namespace {

using testing::CrLf;
using testing::EndStatus;
using testing::Lines;
using testing::Pad;
using testing::TestRun;
using V = std::vector<std::string>;

// An item is 79 columns wide: 3 for the number, 60 for the label, a blank and 15 for the value.
// Pad fills short values, so trailing blanks are compared too.
std::string ItemLine(int i, const std::string& label, const std::string& value) {
  return FormatI(i, 3) + Pad(label, 60) + " " + Pad(value, 15);
}

const std::string kLabel1 = " TOLDC ACCESS ID ---------------------";
const std::string kLabel2 = " FORMS 0001 ALL CAPS; 1001 U/L CASE; 1041 U/L NARROW";
const std::string kLabel3 = " EXAM COPIES NEEDED (3124 MAX)";
const std::string kLabel4 = " INSTRUCTORS NAME --------------------------";
const std::string kLabel5 = " NEEDED NOW (ALL CAPS WIDE PAPER ONLY); OVERNIGHT";
const std::string kProofLabel5 = " ROUTE PROOF OUTPUT TO VOVUZA? ---------";
const std::string kLimit1 = " EXAM CODE IS LIMITED TO 3124 RANDOMIZED COPIES";
const std::string kLimit2 = " IF YOU NEED MORE SEEK HELP FROM THE PHYSICS DEPARTMENT";

// One review call with its inputs and results.
struct Review : TestRun {
  explicit Review(const std::string& keys, int nexam = 10, const std::string& jobnam = "TOLEXANUM")
      : TestRun(keys) {
    NEXAM = nexam;
    JOBNAM = jobnam;
  }
  // Runs the review; returns the status when it ended the run, -1 when it returned.
  int call() {
    // The variables are passed as members, so that a test can read after the call what the review
    // stored in them. On a stop they are not checked, as the run ends inside the call.
    return EndStatus([&] {
      SetUpJobAccount(*run, QFNAME, JobCardName, 12, NEXAM, FormsCode, InstructorName, JobClass,
                      JOBNAM);
    });
  }
  V shown() { return Lines(screen.str()); }
  int count(const std::string& line) { return testing::Count(shown(), line); }

  Text<40> QFNAME = "PHYS1.QUE";
  Text<8> JobCardName, InstructorName;
  Text<4> FormsCode;
  // A value that the review does not produce in these tests, so a class left unset shows up.
  char JobClass = '?';
  std::int32_t NEXAM = 0;
  Text<9> JOBNAM;
};

TEST(CopiesToText, DigitsLeftJustified) {
  struct Case {
    int n;
    const char* want;
  };
  for (const Case& c : std::vector<Case>{
           {0, "0"}, {7, "7"}, {10, "10"}, {3124, "3124"}, {2147483647, "2147483647"}}) {
    // The X characters prove that all 15 columns are overwritten: a count of 7 must leave 14
    // blanks after it, not old text. The largest 32-bit count needs ten columns and still fits.
    Text<15> t = "XXXXXXXXXXXXXXX";
    CopiesToText(t, c.n);
    EXPECT_EQ(t.str(), Pad(c.want, 15)) << c.n;
  }
}

TEST(SetUpJobAccount, WithoutAccountFileShowsDefaultsAndWritesThemOnAcceptance) {
  Review r("\n", 40);
  EXPECT_EQ(r.call(), -1);
  EXPECT_EQ(
      r.shown(),
      (V{" PROGRAM TO SET UP EXAM JCL", " THE QUESTION FILE CONTAINS 12 QUESTIONS",
         " THE FILE IS   -------->  " + Pad("PHYS1.QUE", 40), ItemLine(1, kLabel1, "MINE"),
         ItemLine(2, kLabel2, "1041"), ItemLine(3, kLabel3, "40"), ItemLine(4, kLabel4, "UNKNOWN"),
         ItemLine(5, kLabel5, "OVERNIGHT"), " ENTER THE LINE NUMBER, CHANGE, TO CHANGE A LINE",
         " ENTER S TO STOP", " ENTER (CARRIAGE RETURN <CR>) IF EVERYTHING IS OK"}));
  // The job card name is the access id with an A added, cut to 8 columns. The account file keeps
  // the id itself, MINE, so that the A is not added again at the next run.
  EXPECT_EQ(r.JobCardName.str(), "MINEA   ");
  EXPECT_EQ(r.InstructorName.str(), "UNKNOWN ");
  EXPECT_EQ(r.FormsCode.str(), "1041");
  EXPECT_EQ(r.JobClass, '1');
  EXPECT_EQ(r.NEXAM, 40);
  EXPECT_EQ(r.JOBNAM.str(), "TOLEXANUM");
  EXPECT_EQ(r.file("TOLACC.DAT"), CrLf({Pad("MINE", 15), Pad("UNKNOWN", 15)}));
}

// The end of the input counts as an empty line and accepts. Other tests rely on this when they
// pass no keys at all.
TEST(SetUpJobAccount, EndOfKeyboardInputAccepts) {
  Review r("");
  EXPECT_EQ(r.call(), -1);
  EXPECT_EQ(r.count(" PROGRAM TO SET UP EXAM JCL"), 1);
  EXPECT_EQ(r.JobCardName.str(), "MINEA   ");
  EXPECT_TRUE(r.exists("TOLACC.DAT"));
}

TEST(SetUpJobAccount, AccountFileGivesIdAndInstructor) {
  struct Case {
    std::string file;
    std::string id, card, instructor;
  };
  // The id is shown with up to 15 columns but the card name has 8, so ABCDEFGH leaves no room for
  // the added A. The instructor is cut to 8 as well: PROFESSOR SMITH becomes PROFESSO.
  for (const Case& c : std::vector<Case>{
           {CrLf({"JSMITH", "PROFESSOR SMITH"}), "JSMITH", "JSMITHA ", "PROFESSO"},
           {CrLf({"ABCDEFGH", "JONES"}), "ABCDEFGH", "ABCDEFGH", "JONES   "},
           // A short file keeps the default of what is missing.
           {CrLf({"KLEE"}), "KLEE", "KLEEA   ", "UNKNOWN "},
           {"", "MINE", "MINEA   ", "UNKNOWN "},
           // Only the first 15 columns of a line are the value.
           {CrLf({"ABCDEFGHIJKLMNOPQ", "X"}), "ABCDEFGHIJKLMNO", "ABCDEFGH", "X       "},
           // The id ends at its first blank; an id that begins with one is taken as it is.
           {CrLf({"JO SMITH", "X"}), "JO SMITH", "JOA     ", "X       "},
           {CrLf({" JSMITH", "X"}), " JSMITH", " JSMITH ", "X       "}}) {
    Review r("\n");
    r.put("TOLACC.DAT", c.file);
    EXPECT_EQ(r.call(), -1);
    EXPECT_EQ(r.shown()[3], ItemLine(1, kLabel1, c.id)) << c.id;
    EXPECT_EQ(r.JobCardName.str(), c.card) << c.id;
    EXPECT_EQ(r.InstructorName.str(), c.instructor) << c.id;
  }
}

TEST(SetUpJobAccount, ChangingItems) {
  struct Case {
    std::string keys;
    std::string card, instructor, forms;
    char job_class;
  };
  for (const Case& c : std::vector<Case>{
           {"1,JSMITH\n\n", "JSMITHA ", "UNKNOWN ", "1041", '1'},
           {"1 ABCDEFGH\n\n", "ABCDEFGH", "UNKNOWN ", "1041", '1'},
           // Only column 1 is the item number: 10,X changes item 1.
           {"10,X\n\n", "XA      ", "UNKNOWN ", "1041", '1'},
           // Exactly one separator: a second one leaves the value empty, nothing changes.
           {"1, JSMITH\n\n", "MINEA   ", "UNKNOWN ", "1041", '1'},
           {"1\n\n", "MINEA   ", "UNKNOWN ", "1041", '1'},
           {"4,PROFESSORX,Y\n\n", "MINEA   ", "PROFESSO", "1041", '1'},
           {"2,0001\n\n", "MINEA   ", "UNKNOWN ", "0001", '1'},
           {"5,NOW\n\n", "MINEA   ", "UNKNOWN ", "1041", 'A'},
           {"5,NOW\n5,OVERNIGHT\n\n", "MINEA   ", "UNKNOWN ", "1041", '1'},
           {"5,OVER\n\n", "MINEA   ", "UNKNOWN ", "1041", '1'},
           {"5,overnight\n\n", "MINEA   ", "UNKNOWN ", "1041", 'A'},
           // Any answer that is not an item number accepts at once.
           {"6,X\n1,JSMITH\n", "MINEA   ", "UNKNOWN ", "1041", '1'},
           {" 1,JSMITH\n", "MINEA   ", "UNKNOWN ", "1041", '1'},
           {"X\n", "MINEA   ", "UNKNOWN ", "1041", '1'}}) {
    Review r(c.keys);
    EXPECT_EQ(r.call(), -1) << c.keys;
    EXPECT_EQ(r.JobCardName.str(), c.card) << c.keys;
    EXPECT_EQ(r.InstructorName.str(), c.instructor) << c.keys;
    EXPECT_EQ(r.FormsCode.str(), c.forms) << c.keys;
    EXPECT_EQ(r.JobClass, c.job_class) << c.keys;
  }
}

TEST(SetUpJobAccount, ChangedItemIsShownAtTheNextReview) {
  Review r("4,JONES\n\n");
  EXPECT_EQ(r.call(), -1);
  V s = r.shown();
  ASSERT_EQ(s.size(), 22u);
  EXPECT_EQ(s[6], ItemLine(4, kLabel4, "UNKNOWN"));
  EXPECT_EQ(s[11], " PROGRAM TO SET UP EXAM JCL");
  EXPECT_EQ(s[17], ItemLine(4, kLabel4, "JONES"));
  EXPECT_EQ(r.file("TOLACC.DAT"), CrLf({Pad("MINE", 15), Pad("JONES", 15)}));
}

TEST(SetUpJobAccount, MoreThan3124CopiesComeBackAs3124WithTheLimitLines) {
  // The first line sets 5000, the second tries to accept it and is refused, the third accepts the
  // 3124 put in its place.
  Review r("3,5000\n\n\n");
  EXPECT_EQ(r.call(), -1);
  EXPECT_EQ(r.NEXAM, 3124);
  V s = r.shown();
  // Three reviews: the first, after the change, after the refused acceptance.
  ASSERT_EQ(s.size(), 35u);
  EXPECT_EQ(s[16], ItemLine(3, kLabel3, "5000"));
  EXPECT_EQ(s[22], " PROGRAM TO SET UP EXAM JCL");
  EXPECT_EQ(s[23], " THE QUESTION FILE CONTAINS 12 QUESTIONS");
  EXPECT_EQ(s[24], kLimit1);
  EXPECT_EQ(s[25], kLimit2);
  EXPECT_EQ(s[29], ItemLine(3, kLabel3, "3124"));
  EXPECT_EQ(r.count(kLimit1), 1);
}

// The limit lines go with the value 3124 itself, not with a refusal: here they appear once, in the
// second review, and the next empty line accepts.
TEST(SetUpJobAccount, Typed3124ShowsTheLimitLinesAndIsAccepted) {
  Review r("3,3124\n\n");
  EXPECT_EQ(r.call(), -1);
  EXPECT_EQ(r.NEXAM, 3124);
  EXPECT_EQ(r.count(kLimit1), 1);
  EXPECT_EQ(r.count(kLimit2), 1);
  EXPECT_EQ(r.count(" PROGRAM TO SET UP EXAM JCL"), 2);
}

TEST(SetUpJobAccount, CopiesBelowOneAreNeverTaken) {
  // A count of 0 or less from the menu is shown as 1.
  for (int nexam : {0, -5}) {
    Review r("\n", nexam);
    EXPECT_EQ(r.call(), -1);
    EXPECT_EQ(r.shown()[5], ItemLine(3, kLabel3, "1"));
    EXPECT_EQ(r.NEXAM, 1);
  }
  // A typed count of 0 or less (or no number) is refused; the review shows the old value.
  for (const char* typed : {"3,0\n\n", "3,X\n\n", "3,-2\n\n", "3,00\n\n"}) {
    // Starting from 25 tells a refused entry, which keeps 25, from a menu count below one, which
    // is raised to 1.
    Review r(typed, 25);
    EXPECT_EQ(r.call(), -1);
    V s = r.shown();
    ASSERT_EQ(s.size(), 22u) << typed;
    EXPECT_EQ(s[16], ItemLine(3, kLabel3, "25")) << typed;
    EXPECT_EQ(r.NEXAM, 25) << typed;
  }
  Review r("3,7\n\n", 25);
  EXPECT_EQ(r.call(), -1);
  EXPECT_EQ(r.NEXAM, 7);
}

TEST(SetUpJobAccount, StopEndsTheRunWithoutWritingTheAccountFile) {
  // The first letter decides, in either case, so STOP works like S. The last keys show that a
  // change made before the stop is dropped as well.
  for (const char* keys : {"S\n", "s\n", "1,JSMITH\nSTOP\n"}) {
    Review r(keys);
    EXPECT_EQ(r.call(), exit_status::kOk) << keys;
    EXPECT_FALSE(r.exists("TOLACC.DAT")) << keys;
  }
}

TEST(SetUpJobAccount, ProofJobAsksWhereTheOutputGoes) {
  struct Case {
    std::string jobnam, keys;
    bool proof_form;
    std::string want;
  };
  // Item 5 has two meanings. For a name that begins with TOLPRO, in either case, it asks about
  // routing and starts at YES; for the others it asks about urgency. A proof job gets its name
  // from the answer: YES gives TOLPRO, NO gives TOLPRA. TOLGRARMW is no proof job, so YES leaves
  // its name alone.
  for (const Case& c : std::vector<Case>{{"TOLPRONUM", "\n", true, "TOLPRO   "},
                                         {"tolpro", "\n", true, "TOLPRO   "},
                                         {"TOLPRONUM", "5,NO\n\n", true, "TOLPRA   "},
                                         {"TOLPRONUM", "5,yes\n\n", true, "TOLPRO   "},
                                         // Not routed: the urgency item, and TOLPRA.
                                         {"TOLPRA", "\n", false, "TOLPRA   "},
                                         {"TOLPRA", "5,YES\n\n", false, "TOLPRO   "},
                                         {"TOLGRARMW", "5,YES\n\n", false, "TOLGRARMW"},
                                         {"TOLEXANUM", "\n", false, "TOLEXANUM"}}) {
    Review r(c.keys, 10, c.jobnam);
    EXPECT_EQ(r.call(), -1);
    EXPECT_EQ(r.shown()[7],
              c.proof_form ? ItemLine(5, kProofLabel5, "YES") : ItemLine(5, kLabel5, "OVERNIGHT"))
        << c.jobnam << " " << c.keys;
    EXPECT_EQ(r.JOBNAM.str(), c.want) << c.jobnam << " " << c.keys;
  }
}

TEST(SetUpJobAccount, AccountFileThatCannotBeWrittenShowsTheReviewAgain) {
  {
    Review r("\n\nS\n");
    // A directory of the same name makes opening the file for writing fail. Both empty lines try
    // to accept and bring the review back, and S ends the third one.
    std::filesystem::create_directory(r.dir / "TOLACC.DAT");
    EXPECT_EQ(r.call(), exit_status::kOk);
    EXPECT_EQ(r.count(" PROGRAM TO SET UP EXAM JCL"), 3);
  }
  {
    // At the end of the keyboard input the review would come back for ever: the run ends.
    Review r("\n");
    // The one typed line fails to accept, and the end of the input would accept again without end.
    // The second failure therefore ends the run with a message.
    std::filesystem::create_directory(r.dir / "TOLACC.DAT");
    EXPECT_EQ(r.call(), exit_status::kFailed);
    EXPECT_EQ(r.count(" PROGRAM TO SET UP EXAM JCL"), 2);
    EXPECT_EQ(r.shown().back(), " CANNOT WRITE THE ACCOUNT FILE TOLACC.DAT");
  }
}

// The old file has a third line to show that it is replaced as a whole and not overwritten from
// the top.
TEST(SetUpJobAccount, AccountFileIsReplacedOnAcceptance) {
  Review r("1,JSMITH\n4,SMITH\n\n");
  r.put("TOLACC.DAT", CrLf({"OLDID", "OLDNAME", "A THIRD LINE"}));
  EXPECT_EQ(r.call(), -1);
  EXPECT_EQ(r.file("TOLACC.DAT"), CrLf({Pad("JSMITH", 15), Pad("SMITH", 15)}));
}

}  // namespace
}  // namespace mcexam
