#include "setup/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bounded_screen.h"
#include "test_support.h"

namespace mcexam {
namespace {

using testing::CrLf;
using testing::EndStatus;
using testing::Lines;
using testing::TestRun;

// A bank of `n` questions; with `weight`, a weight card before the first one.
std::string Bank(int n, const std::string& weight = "") {
  std::vector<std::string> cards = {"   TEST EXAM"};
  if (!weight.empty()) cards.push_back("WWQ " + weight);
  for (int q = 1; q <= n; ++q) {
    cards.push_back("QQ QUESTION " + std::to_string(q));
    cards.push_back("AA 1 (1) A (2) B (3) C (4) D (5) E");
  }
  return CrLf(cards);
}

// The previous run's parameter record at the head of an answer-key file.
std::string Record(const std::string& numbers, const std::string& job) {
  return CrLf({numbers, job});
}

struct MenuRun : TestRun {
  explicit MenuRun(const std::string& keyboard,
                   std::vector<std::string> args = {"mcexam", "PHYS1.QUE"})
      : TestRun(keyboard, std::move(args)) {}

  // Runs the menu: -1 when it returned, else the status the run ended with.
  int menu() {
    run->tab.SetRunStartValues();
    return EndStatus([&] { RunMenu(*run); });
  }
  std::vector<std::string> screen() const { return Lines(TestRun::screen.str()); }
  // Each display, from its menu-name line to its last prompt.
  std::vector<std::vector<std::string>> displays() const {
    std::vector<std::vector<std::string>> all;
    for (const std::string& line : screen()) {
      if (line.starts_with(" THE MENU NAME IS ")) all.emplace_back();
      if (!all.empty()) all.back().push_back(line);
    }
    return all;
  }
  // The value shown for item n on display d (-1: the last one).
  std::string item(int n, int d = -1) const {
    auto all = displays();
    const auto& shown = all.at(d < 0 ? all.size() - 1 : static_cast<std::size_t>(d));
    return std::string(TrimRight(shown.at(static_cast<std::size_t>(n)).substr(44)));
  }
  int count(const std::string& line) const { return testing::Count(screen(), line); }
  RunParams& par() { return run->par; }
  ExamTables& tab() { return run->tab; }
};

TEST(RunMenu, StartedWithTheQuestionFileOnTheCommandLine) {
  MenuRun m("\n");
  m.put("PHYS1.QUE", Bank(3));
  EXPECT_EQ(m.menu(), -1);
  auto shown = m.displays();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(m.screen().at(0), " THE QUESTION FILE CONTAINS  3 QUESTIONS");
  EXPECT_EQ(shown[0],
            (std::vector<std::string>{
                " THE MENU NAME IS " + Text<64>("PHYS1.MNU").str(),
                "  1 QUESTION FILE NAME                      PHYS1.QUE" + std::string(25, ' '),
                "  2 RAND NUMBER/ANS FILE                    PHYS1.ANS" + std::string(25, ' '),
                "  3 MASTER/ STATISTICS  OUTPUT FILE         PHYS1.OUT" + std::string(25, ' '),
                "  4 STUDENT ANS FILE:SCHAR(2)               PHYS1.SAN" + std::string(25, ' '),
                "  5 STUDENT GRADE FILE                      PHYS1.GRA" + std::string(25, ' '),
                "  6 RUN TYPE PROOF,EXAM, TOLEXAM, GRADE     PROOF" + std::string(29, ' '),
                "  7 GRADE (NUMBER RIGHT, RMW/4)             NUMBER RIGHT" + std::string(22, ' '),
                "  8 ALPHABATIZE BY SECTION                  NO" + std::string(32, ' '),
                "  9 RAND SEEDS IX:IY                        19999:9999" + std::string(24, ' '),
                " 10 # EXAMS, NOTE # Q'S IN Q FILE IS >>>>>  1" + std::string(33, ' '),
                " 11 SINGLE OR DOUBLE SPACED                 SINGLE" + std::string(28, ' '),
                " 12 DUP RIGHT ANS IN FORM IQ:IANS:IQ:IANS   " + std::string(34, ' '),
                " 13   Q WEIGHTS   IN FORM IQ:QWT:IQ:QWT     " + std::string(34, ' '),
                " QUESTION WTS",
                "  1 1.0  2 1.0  3 1.0",
                " ENTER THE LINE NUMBER, CHANGE, TO CHANGE A LINE",
                " ENTER S TO STOP",
                " ENTER (CARRIAGE RETURN <CR>) IF EVERYTHING IS OK",
            }));
  RunParams& p = m.par();
  EXPECT_EQ(p.QFNAME, "PHYS1.QUE");
  EXPECT_EQ(p.IX, 19999);
  EXPECT_EQ(p.IY, 9999);
  EXPECT_EQ(p.NEXAM, 1);
  EXPECT_EQ(p.NQ, 3);
  EXPECT_EQ(p.IANSF, 4);
  EXPECT_EQ(p.JOBNAM.view(), "PROOF NUM");
  EXPECT_EQ(m.tab().IALPHA, 0);
  EXPECT_EQ(m.tab().SGLSPC, 'Y');
  Records& io = m.run->rec;
  EXPECT_EQ(io.file_name(3), "PHYS1.QUE");
  EXPECT_EQ(io.file_name(11), "PHYS1.ANS");
  EXPECT_EQ(io.file_name(12), "PHYS1.OUT");
  for (int unit : {1, 4, 7, 13, 14}) EXPECT_FALSE(io.is_open(unit));
  // The menu file: items 1 to 12, then the weights of the bank's questions.
  std::string w = FreeFormReal(1.0f);
  EXPECT_EQ(m.file("PHYS1.MNU"),
            CrLf({"PHYS1.QUE", "PHYS1.ANS", "PHYS1.OUT", "PHYS1.SAN", "PHYS1.GRA", "PROOF",
                  "NUMBER RIGHT", "NO", "19999:9999", "1", "SINGLE", "", w, w, w}));
}

TEST(RunMenu, BankSavedWithALowerCaseExtension) {
  // mcexam phys1.que with the bank saved as phys1.que: item 1 names the file on disk; the
  // names derived for the other items keep their capital extensions.
  MenuRun m("\n", {"mcexam", "phys1.que"});
  m.put("phys1.que", Bank(3));
  if (m.exists("phys1.QUE")) GTEST_SKIP() << "the file system does not tell cases apart";
  EXPECT_EQ(m.menu(), -1);
  EXPECT_EQ(m.screen().at(0), " THE QUESTION FILE CONTAINS  3 QUESTIONS");
  EXPECT_EQ(m.item(1), "phys1.que");
  EXPECT_EQ(m.item(2), "phys1.ANS");
  EXPECT_EQ(m.par().QFNAME, "phys1.que");
  EXPECT_EQ(m.run->rec.file_name(3), "phys1.que");
  EXPECT_EQ(Lines(m.file("phys1.MNU")).at(0), "phys1.que");

  // Where the derived name exists it stays, whatever else is there.
  MenuRun both("\n", {"mcexam", "phys1.que"});
  both.put("phys1.que", Bank(3));
  both.put("phys1.QUE", Bank(2));
  EXPECT_EQ(both.menu(), -1);
  EXPECT_EQ(both.item(1), "phys1.QUE");
  EXPECT_EQ(both.par().NQ, 2);
}

TEST(RunMenu, NameTypedAtThePrompt) {
  // An empty name asks again; a blank before the "." ends the base name.
  MenuRun m("\nEXAM1 .QUE\nS\n", {"mcexam"});
  EXPECT_EQ(m.menu(), exit_status::kOk);
  auto screen = m.screen();
  EXPECT_EQ(screen.at(0), " ENTER THE MENU/QUESTION FILE NAME");
  EXPECT_EQ(screen.at(1), " ENTER THE MENU/QUESTION FILE NAME");
  EXPECT_EQ(screen.at(2), " THE QUESTION FILE CONTAINS  0 QUESTIONS");
  EXPECT_EQ(screen.at(3), " THE MENU NAME IS " + Text<64>("EXAM1.MNU").str());
  EXPECT_EQ(m.item(1), "EXAM1.QUE");
  EXPECT_EQ(m.item(5), "EXAM1.GRA");
  // "S" ends the run without saving anything.
  EXPECT_FALSE(m.exists("EXAM1.MNU"));
  EXPECT_FALSE(m.exists("EXAM1.ANS"));
  EXPECT_FALSE(m.exists("EXAM1.OUT"));

  // A closed keyboard at the name prompt ends the run.
  MenuRun closed("", {"mcexam"});
  EXPECT_EQ(closed.menu(), exit_status::kRecordError);

  // A name with a control character (a NUL would cut every file name of the run short) is
  // refused, on the command line and at the prompt alike.
  MenuRun nul(std::string("PHYS1\0X\nEXAM1\nS\n", 16), {"mcexam", "P\tQ.QUE"});
  EXPECT_EQ(nul.menu(), exit_status::kOk);
  EXPECT_EQ(nul.screen().at(0), " A FILE NAME CANNOT HOLD A CONTROL CHARACTER");
  EXPECT_EQ(nul.screen().at(1), " ENTER THE MENU/QUESTION FILE NAME");
  EXPECT_EQ(nul.screen().at(2), " A FILE NAME CANNOT HOLD A CONTROL CHARACTER");
  EXPECT_EQ(nul.screen().at(4), " THE QUESTION FILE CONTAINS  0 QUESTIONS");
  EXPECT_EQ(nul.item(1), "EXAM1.QUE");
}

TEST(RunMenu, ABankInADottedDirectoryKeepsEveryFileBesideIt) {
  MenuRun m("\n", {"mcexam", "class.2026/P.QUE"});
  std::filesystem::create_directory(m.dir / "class.2026");
  m.put("class.2026/P.QUE", Bank(2));
  EXPECT_EQ(m.menu(), -1);
  EXPECT_EQ(m.item(1), "class.2026/P.QUE");
  EXPECT_EQ(m.item(2), "class.2026/P.ANS");
  EXPECT_EQ(m.item(3), "class.2026/P.OUT");
  EXPECT_EQ(m.item(4), "class.2026/P.SAN");
  EXPECT_EQ(m.item(5), "class.2026/P.GRA");
  m.run->rec.close_all();
  EXPECT_TRUE(m.exists("class.2026/P.MNU"));
  EXPECT_FALSE(m.exists("class.MNU"));
}

TEST(RunMenu, ItemChangesTakeOneSeparator) {
  struct Case {
    std::string answers;
    const char* job;
  };
  for (const Case& c : std::vector<Case>{
           {"6,EXAM\n", "EXAM  NUM"},
           {"6 EXAM\n", "EXAM  NUM"},
           {"6, EXAM\n", "PROOF NUM"},  // the value would begin after the second separator
           {"6\n", "PROOF NUM"},
           {"7 RMW/4\n", "PROOF RMW"},
           {"6,TOLEXAM,7,RMW\n", "TOLEXANUM"},  // one item per answer, up to the next ","
       }) {
    MenuRun m(c.answers + "\n");
    m.put("PHYS1.QUE", Bank(2));
    EXPECT_EQ(m.menu(), -1);
    EXPECT_EQ(m.par().JOBNAM.view(), c.job) << c.answers;
    EXPECT_EQ(m.displays().size(), 2u);
  }
  struct Shown {
    const char* answer;
    const char* run_type;
  };
  for (const Shown& c :
       std::vector<Shown>{{"6,GRADE", "GRADE"}, {"6 GRADE", "GRADE"}, {"6, GRADE", "PROOF"}}) {
    MenuRun m(std::string(c.answer) + "\nS\n");
    m.put("PHYS1.QUE", Bank(2));
    EXPECT_EQ(m.menu(), exit_status::kOk);
    EXPECT_EQ(m.item(6), c.run_type) << c.answer;
  }
}

TEST(RunMenu, AnswersThatAcceptOrStop) {
  for (const char* answer : {"", "14", "0", " 6,EXAM", "OK", "-3"}) {
    MenuRun m(std::string(answer) + "\n");
    m.put("PHYS1.QUE", Bank(2));
    EXPECT_EQ(m.menu(), -1) << answer;
    EXPECT_EQ(m.displays().size(), 1u) << answer;
    EXPECT_EQ(m.par().JOBNAM.view(), "PROOF NUM");
  }
  // A closed keyboard at the menu accepts it as it stands.
  MenuRun closed("");
  closed.put("PHYS1.QUE", Bank(2));
  EXPECT_EQ(closed.menu(), -1);
  EXPECT_TRUE(closed.run->rec.is_open(12));
  for (const char* answer : {"S", "s", "STOP", "s 6,EXAM"}) {
    MenuRun m(std::string(answer) + "\n");
    m.put("PHYS1.QUE", Bank(2));
    EXPECT_EQ(m.menu(), exit_status::kOk) << answer;
    EXPECT_FALSE(m.exists("PHYS1.MNU"));
  }
}

TEST(RunMenu, BankIsScannedAgainOnlyForItemOne) {
  MenuRun m("1,OTHER.QUE\n6,EXAM\n1\n\n");
  m.put("PHYS1.QUE", Bank(2, "2"));
  m.put("OTHER.QUE", Bank(5, "3"));
  EXPECT_EQ(m.menu(), -1);
  EXPECT_EQ(m.displays().size(), 4u);
  // First display, after the change of item 1, and after "1" without a value.
  EXPECT_EQ(m.count(" FOUND IWWQ"), 3);
  EXPECT_EQ(m.count(" THE QUESTION FILE CONTAINS  2 QUESTIONS"), 1);
  EXPECT_EQ(m.count(" THE QUESTION FILE CONTAINS  5 QUESTIONS"), 3);
  EXPECT_EQ(m.par().NQ, 5);
  EXPECT_EQ(m.par().QFNAME, "OTHER.QUE");
  EXPECT_EQ(m.run->rec.file_name(3), "OTHER.QUE");
  EXPECT_FLOAT_EQ(m.tab().WT(1), 3.0f);
}

TEST(RunMenu, WeightPairsOfItemThirteen) {
  MenuRun m("13,3:2.5:7:2\n13,ALL:0.5\n13,3:\n\n");
  m.put("PHYS1.QUE", Bank(8));
  EXPECT_EQ(m.menu(), -1);
  auto shown = m.displays();
  ASSERT_EQ(shown.size(), 4u);
  // Shown once with its text, then the two pairs, then the weights they set.
  EXPECT_EQ(m.item(13, 1), "3:2.5:7:2");
  EXPECT_EQ(shown[1].at(14), " IQ,WTT" + FreeFormInt(3) + FreeFormReal(2.5f));
  EXPECT_EQ(shown[1].at(15), " IQ,WTT" + FreeFormInt(7) + FreeFormReal(2.0f));
  EXPECT_EQ(shown[1].at(16), " QUESTION WTS");
  EXPECT_EQ(shown[1].at(17), "  1 1.0  2 1.0  3 2.5  4 1.0  5 1.0  6 1.0  7 2.0  8 1.0");
  // ALL sets every question of the bank; the pair is gone at the next display.
  EXPECT_EQ(m.item(13, 2), "ALL:0.5");
  EXPECT_EQ(shown[2].at(14), " IQ,WTT" + FreeFormInt(0) + FreeFormReal(0.5f));
  EXPECT_EQ(shown[2].at(16), "  1 0.5  2 0.5  3 0.5  4 0.5  5 0.5  6 0.5  7 0.5  8 0.5");
  EXPECT_FLOAT_EQ(m.tab().WT(9), 1.0f);
  // 3: with nothing after the colon sets nothing and stays.
  EXPECT_EQ(m.item(13, 3), "3:");
  EXPECT_EQ(shown[3].at(14), " QUESTION WTS");
  EXPECT_FLOAT_EQ(m.tab().WT(3), 0.5f);
  // The weights are saved after the twelve items.
  auto saved = Lines(m.file("PHYS1.MNU"));
  ASSERT_EQ(saved.size(), 20u);
  EXPECT_EQ(saved[12], FreeFormReal(0.5f));
}

TEST(RunMenu, WeightSourcesInOrder) {
  // Menu file, then the bank's weight cards at every scan, then item 13.
  MenuRun m("13,1:5:2:6\n1\n\n");
  m.put("PHYS1.QUE", Bank(3, "2"));
  std::vector<std::string> saved = {"PHYS1.QUE",  "PHYS1.ANS", "PHYS1.OUT",    "PHYS1.SAN",
                                    "PHYS1.GRA",  "PROOF",     "NUMBER RIGHT", "NO",
                                    "19999:9999", "1",         "SINGLE",       ""};
  saved.push_back("3.0");
  saved.push_back("4.0");
  m.put("PHYS1.MNU", CrLf(saved));
  EXPECT_EQ(m.menu(), -1);
  auto shown = m.displays();
  EXPECT_EQ(shown[0].at(15), "  1 2.0  2 4.0  3 1.0");
  EXPECT_EQ(shown[1].at(17), "  1 5.0  2 6.0  3 1.0");
  EXPECT_EQ(shown[2].at(15), "  1 2.0  2 6.0  3 1.0");
}

TEST(RunMenu, PairsThatCannotBeAppliedStayAndSetNothing) {
  for (const char* pairs : {"75:2", "0:2", "X:2", "3::2", "2:1:75:3"}) {
    MenuRun m(std::string("13,") + pairs + "\n\n");
    m.put("PHYS1.QUE", Bank(3));
    EXPECT_EQ(m.menu(), -1) << pairs;
    for (int q = 3; q <= kMaxQuestions; ++q) EXPECT_FLOAT_EQ(m.tab().WT(q), 1.0f) << pairs;
  }
}

TEST(RunMenu, DuplicateRightAnswersOfItemTwelve) {
  MenuRun m("12,5:3:9:2\n\n");
  m.put("PHYS1.QUE", Bank(10));
  EXPECT_EQ(m.menu(), -1);
  for (int q = 1; q <= kMaxQuestions; ++q)
    EXPECT_EQ(m.tab().DRANS(q), q == 5 ? 3 : q == 9 ? 2 : -1) << q;
  // The item is saved as typed.
  EXPECT_EQ(Lines(m.file("PHYS1.MNU")).at(11), "5:3:9:2");

  for (const char* pairs : {"75:3", "0:3", "5:0", "5:", "74:3:80:1"}) {
    MenuRun bad(std::string("12,") + pairs + "\n\n");
    bad.put("PHYS1.QUE", Bank(3));
    EXPECT_EQ(bad.menu(), -1) << pairs;
    for (int q = 1; q <= 73; ++q) EXPECT_EQ(bad.tab().DRANS(q), -1) << pairs;
    EXPECT_EQ(bad.tab().DRANS(74), std::string(pairs) == "74:3:80:1" ? 3 : -1);
  }
}

TEST(RunMenu, SeedsMustHaveAColon) {
  MenuRun m("9,12345\n9,:77\n9,123:\n9,5:7\n\n");
  m.put("PHYS1.QUE", Bank(2));
  EXPECT_EQ(m.menu(), -1);
  EXPECT_EQ(m.count(" SEEDS MUST BE GIVEN AS IX:IY"), 3);
  EXPECT_EQ(m.item(9, 1), "19999:9999");
  EXPECT_EQ(m.item(9, 2), "19999:9999");
  EXPECT_EQ(m.item(9, 3), "19999:9999");
  EXPECT_EQ(m.item(9, 4), "5:7");
  EXPECT_EQ(m.par().IX, 5);
  EXPECT_EQ(m.par().IY, 7);
}

TEST(RunMenu, SeedsMustFitTheirSevenColumnFields) {
  MenuRun m("9,12345678:5\n9,5:99999999\n9,9999999:1234567\n\n");
  m.put("PHYS1.QUE", Bank(2));
  EXPECT_EQ(m.menu(), -1);
  EXPECT_EQ(m.count(" SEEDS MUST HAVE AT MOST 7 DIGITS"), 2);
  EXPECT_EQ(m.item(9, 2), "19999:9999");
  EXPECT_EQ(m.par().IX, 9999999);
  EXPECT_EQ(m.par().IY, 1234567);
}

// The twelve records of a menu file as a proof run of PHYS1 leaves them, with other seeds.
std::vector<std::string> MenuItems(const std::string& seeds) {
  return {"PHYS1.QUE",    "PHYS1.ANS", "PHYS1.OUT", "PHYS1.SAN", "PHYS1.GRA", "PROOF",
          "NUMBER RIGHT", "NO",        seeds,       "1",         "SINGLE",    ""};
}

TEST(RunMenu, AtMost3124Versions) {
  const std::string limit = " EXAM CODE IS LIMITED TO 3124 RANDOMIZED COPIES";
  MenuRun typed("10,3125\n10,00003125\n10,3124\n\n");
  typed.put("PHYS1.QUE", Bank(2));
  EXPECT_EQ(typed.menu(), -1);
  EXPECT_EQ(typed.count(limit), 2);
  EXPECT_EQ(typed.count(" IF YOU NEED MORE SEEK HELP FROM THE PHYSICS DEPARTMENT"), 2);
  EXPECT_EQ(typed.par().NEXAM, 3124);
  // A count from the menu file is held at acceptance, before anything is written.
  MenuRun saved("\n10,40\n\n");
  saved.put("PHYS1.QUE", Bank(2));
  std::vector<std::string> items = MenuItems("19999:9999");
  items[9] = "5000";
  saved.put("PHYS1.MNU", CrLf(items));
  EXPECT_EQ(saved.menu(), -1);
  EXPECT_EQ(saved.count(limit), 1);
  EXPECT_EQ(saved.par().NEXAM, 40);
  EXPECT_EQ(saved.displays().size(), 3u);
}

TEST(RunMenu, EndOfKeyboardInputEndsAMenuThatCannotBeAccepted) {
  const std::string limit = " EXAM CODE IS LIMITED TO 3124 RANDOMIZED COPIES";
  const std::string end = " END OF FILE ON THE KEYBOARD: THE MENU CANNOT BE ACCEPTED AS IT STANDS";
  // A count above the limit from a damaged answer-key file or menu file: the end of the
  // input accepts, the acceptance is refused, and the run ends instead of showing the
  // menu again.
  std::vector<std::string> menu_file = MenuItems("19999:9999");
  menu_file[9] = "5000";
  struct Case {
    const char* what;
    std::string file, text;
  };
  for (const Case& c : std::vector<Case>{
           {"answer-key file", "PHYS1.ANS",
            Record("  12345    777   5000      2      0      0      0      4", "PROOF NUM")},
           {"menu file", "PHYS1.MNU", CrLf(menu_file)},
       }) {
    testing::BoundedRun m("", {"mcexam", "PHYS1.QUE"});
    m.put("PHYS1.QUE", Bank(2));
    m.put(c.file, c.text);
    m.run->tab.SetRunStartValues();
    EXPECT_EQ(EndStatus([&] { RunMenu(*m.run); }), exit_status::kRecordError) << c.what;
    EXPECT_EQ(m.count(" THE MENU NAME IS " + Text<64>("PHYS1.MNU").str()), 1) << c.what;
    EXPECT_EQ(m.count(limit), 1) << c.what;
    EXPECT_EQ(m.lines().back(), end) << c.what;
    // Refused before anything was saved or opened.
    EXPECT_EQ(testing::ReadFile(m.dir / c.file), c.text) << c.what;
    EXPECT_FALSE(m.exists("PHYS1.OUT")) << c.what;
  }

  // A line typed at the pause after a refused acceptance is new input: the menu comes back
  // for it. (A control-Z ends the input as the end of a file does; the keyboard is read
  // again after it.)
  testing::BoundedRun paused("\x1a\n0\nS\n", {"mcexam", "PHYS1.QUE"});
  paused.run->tab.SetRunStartValues();
  EXPECT_EQ(EndStatus([&] { RunMenu(*paused.run); }), exit_status::kOk);
  EXPECT_EQ(paused.count(" MUST HAVE A QUESTION FILE TO RUN"), 1);
  EXPECT_EQ(paused.count(" THE MENU NAME IS " + Text<64>("PHYS1.MNU").str()), 2);
  EXPECT_EQ(paused.count(end), 0);
}

TEST(RunMenu, AFileOfTheRunCannotBeGivenTheNameOfAnother) {
  // Item 2 naming the question bank: the answer-key file would be written over the bank.
  MenuRun m("2,PHYS1.QUE\n\nPHYS1.KEY\n");
  m.put("PHYS1.QUE", Bank(2));
  EXPECT_EQ(m.menu(), -1);
  EXPECT_EQ(m.count(" COULD NOT OPEN FILE= " + testing::Pad("PHYS1.QUE", 64)), 1);
  EXPECT_EQ(m.count(" ENTER A NEW NAME OR STOP"), 1);
  EXPECT_EQ(m.run->rec.file_name(11), "PHYS1.KEY");
  EXPECT_EQ(m.file("PHYS1.QUE"), Bank(2));
}

TEST(RunMenu, SettingsTakenAtAcceptance) {
  MenuRun m("8,YES\n10,12\n11,DOUBLE\n\n");
  m.put("PHYS1.QUE", Bank(2));
  EXPECT_EQ(m.menu(), -1);
  EXPECT_EQ(m.tab().IALPHA, 1);
  EXPECT_EQ(m.tab().SGLSPC, 'N');
  EXPECT_EQ(m.par().NEXAM, 12);
}

TEST(RunMenu, PreviousRunIsReadBackFromTheAnswerKeyFile) {
  // After an exam run of 40 versions: its seeds and count, and grading proposed.
  MenuRun m("S\n");
  m.put("PHYS1.QUE", Bank(2));
  m.put("PHYS1.ANS",
        Record("  12345    777     40      2      0      0      0      4", "EXAM  NUM") +
            CrLf({" KEYS"}));
  EXPECT_EQ(m.menu(), exit_status::kOk);
  EXPECT_EQ(m.item(9), "12345:777");
  EXPECT_EQ(m.item(10), "40");
  EXPECT_EQ(m.item(6), "GRADE");
  EXPECT_EQ(m.par().NEXAM, 40);

  struct Case {
    std::string file;
    const char* seeds;
    const char* versions;
    const char* run_type;
  };
  for (const Case& c : std::vector<Case>{
           // A proof: its run type again, its version count only when above one.
           {Record("  12345    777      1      2      0      0      0      4", "PROOF NUM"),
            "12345:777", "1", "PROOF"},
           {Record("  12345    777      3      2      0      0      0      4", "TOLGRARMW"),
            "12345:777", "3", "TOLGRA"},
           {Record("  12345    777      3      2      0      0      0      4", "tolexaNUM"),
            "12345:777", "3", "GRADE"},
           // Nothing taken from a record with a zero seed, without a job name, or unreadable.
           {Record("      0    777     40      2      0      0      0      4", "EXAM  NUM"),
            "19999:9999", "1", "PROOF"},
           {CrLf({"  12345    777     40      2      0      0      0      4"}), "19999:9999", "1",
            "PROOF"},
           {Record("   ABCD    777     40", "EXAM  NUM"), "19999:9999", "1", "PROOF"},
           {"", "19999:9999", "1", "PROOF"},
       }) {
    MenuRun k("S\n");
    k.put("PHYS1.QUE", Bank(2));
    k.put("PHYS1.ANS", c.file);
    EXPECT_EQ(k.menu(), exit_status::kOk);
    EXPECT_EQ(k.item(9), c.seeds) << c.file;
    EXPECT_EQ(k.item(10), c.versions) << c.file;
    EXPECT_EQ(k.item(6), c.run_type) << c.file;
    EXPECT_EQ(k.file("PHYS1.ANS"), c.file);  // only read
  }
}

TEST(RunMenu, ReadBackIsTriedUntilItSucceeds) {
  // Item 2 changed to a file holding a record: taken at the next display, then no more.
  MenuRun m("2,OLD.ANS\n9,5:7\n\n");
  m.put("PHYS1.QUE", Bank(2));
  m.put("OLD.ANS", Record("    111    333      5      2      0      1      1      4", "PROOF NUM"));
  EXPECT_EQ(m.menu(), -1);
  EXPECT_EQ(m.item(9, 0), "19999:9999");
  EXPECT_EQ(m.item(9, 1), "111:333");
  EXPECT_EQ(m.item(10, 1), "5");
  EXPECT_EQ(m.item(9, 2), "5:7");
}

TEST(RunMenu, MenuFileOfThePreviousRun) {
  MenuRun m("S\n");
  m.put("PHYS1.QUE", Bank(3, "2"));  // weight card for question 1
  m.put("PHYS1.MNU",
        CrLf({"PHYS1.QUE", "OLD.ANS", "OLD.OUT", "SHEETS.OIR", "OLD.GRA", "EXAM", "RMW/4", "YES",
              "1:3", "25", "DOUBLE", "2:4", "   3.000000", "4.5", "1.5E+00"}));
  EXPECT_EQ(m.menu(), exit_status::kOk);
  EXPECT_EQ(m.item(2), "OLD.ANS");
  EXPECT_EQ(m.item(4), "SHEETS.SAN");  // the reader's file was converted last time
  EXPECT_EQ(m.item(6), "EXAM");
  EXPECT_EQ(m.item(10), "25");
  EXPECT_EQ(m.item(12), "2:4");
  EXPECT_EQ(m.item(13), "");
  // The bank's weight card overrides the menu file's weight.
  EXPECT_FLOAT_EQ(m.tab().WT(1), 2.0f);
  EXPECT_FLOAT_EQ(m.tab().WT(2), 4.5f);
  EXPECT_FLOAT_EQ(m.tab().WT(3), 1.5f);
  EXPECT_FLOAT_EQ(m.tab().WT(4), 1.0f);

  // A short menu file: what is missing keeps its default; unreadable weights stop there.
  MenuRun s("S\n");
  s.put("PHYS1.QUE", Bank(3));
  s.put("PHYS1.MNU", CrLf({"PHYS1.QUE", "OTHER.ANS"}));
  EXPECT_EQ(s.menu(), exit_status::kOk);
  EXPECT_EQ(s.item(2), "OTHER.ANS");
  EXPECT_EQ(s.item(3), "PHYS1.OUT");
  MenuRun w("S\n");
  w.put("PHYS1.QUE", Bank(3));
  std::vector<std::string> items(12, "X");
  items[0] = "PHYS1.QUE";
  items[8] = "NO-COLON-SEEDS";
  items.push_back("2.0");
  items.push_back("HEAVY");
  items.push_back("3.0");
  w.put("PHYS1.MNU", CrLf(items));
  EXPECT_EQ(w.menu(), exit_status::kOk);
  EXPECT_FLOAT_EQ(w.tab().WT(1), 2.0f);
  EXPECT_FLOAT_EQ(w.tab().WT(2), 1.0f);
  EXPECT_FLOAT_EQ(w.tab().WT(3), 1.0f);
  // Seeds a typed change would refuse are not taken from the file either.
  EXPECT_EQ(w.item(9), "19999:9999");
}

TEST(RunMenu, SeedsFromTheMenuFileThatWouldNotComeBackKeepTheDefault) {
  // " 5:7" would give the seed -11, recorded and read back next time as 11; "5:" the same
  // for the second seed; eight digits would be recorded as asterisks.
  for (const char* seeds : {" 5:7", "5:", "12345678:1", "5:123456789", ":5"}) {
    MenuRun m("\n");
    m.put("PHYS1.QUE", Bank(2));
    m.put("PHYS1.MNU", CrLf(MenuItems(seeds)));
    EXPECT_EQ(m.menu(), -1) << seeds;
    EXPECT_EQ(m.item(9), "19999:9999") << seeds;
    EXPECT_EQ(m.par().IX, 19999) << seeds;
    EXPECT_EQ(m.par().IY, 9999) << seeds;
  }
  MenuRun good("\n");
  good.put("PHYS1.QUE", Bank(2));
  good.put("PHYS1.MNU", CrLf(MenuItems("7:9999999")));
  EXPECT_EQ(good.menu(), -1);
  EXPECT_EQ(good.par().IX, 7);
  EXPECT_EQ(good.par().IY, 9999999);
}

TEST(RunMenu, NoQuestionBank) {
  // An empty weight list; at acceptance the message and a pause, then the menu as it was.
  MenuRun m("\n0\n");
  EXPECT_EQ(m.menu(), exit_status::kRecordError);  // the keyboard ends at the second pause
  auto screen = m.screen();
  EXPECT_EQ(screen.at(0), " THE QUESTION FILE CONTAINS  0 QUESTIONS");
  auto shown = m.displays();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].at(14), " QUESTION WTS");
  EXPECT_EQ(shown[0].at(15), "");
  EXPECT_EQ(shown[0].at(18), " ENTER (CARRIAGE RETURN <CR>) IF EVERYTHING IS OK");
  EXPECT_EQ(shown[0].at(19), " CANNOT OPEN " + Text<40>("PHYS1.QUE").str());
  EXPECT_EQ(shown[0].at(20), " MUST HAVE A QUESTION FILE TO RUN");
  // Shown again without a new scan.
  EXPECT_EQ(shown[0].size(), 21u);
  EXPECT_EQ(m.count(" THE QUESTION FILE CONTAINS  0 QUESTIONS"), 1);
  EXPECT_FALSE(m.run->rec.is_open(11));
}

TEST(RunMenu, GradingRunConvertsTheReaderFile) {
  // Nothing taken over from an earlier run: the header carries item 10's number, item 8's
  // flag and single spacing.
  MenuRun m("6,GRADE\n4,X.OIR:01\n8,Y\n10,3\n\n");
  m.put("PHYS1.QUE", Bank(2));
  std::string first(68, ' ');
  first.replace(0, 1, "A");
  first.replace(62, 2, "01");
  std::string other = first;
  other.replace(62, 2, "02");
  m.put("X.OIR", CrLf({first + "12", other + "21"}));
  EXPECT_EQ(m.menu(), -1);
  EXPECT_EQ(m.par().JOBNAM.view(), "GRADE NUM");
  EXPECT_EQ(m.par().IANSF, 3);
  EXPECT_EQ(m.par().NEXAM, 3);
  EXPECT_EQ(m.tab().IALPHA, 1);
  Records& io = m.run->rec;
  EXPECT_EQ(io.file_name(4), "X.SAN");
  EXPECT_EQ(io.file_name(7), "PHYS1.GRA");
  EXPECT_EQ(io.file_name(13), "GTEMP.GRA");
  EXPECT_EQ(io.file_name(14), "PHYSICS.FIL");
  EXPECT_EQ(m.file("X.SAN"), CrLf({"  19999   9999      3      2      0      1      0      3",
                                   first + std::string(12, ' '), "12" + std::string(78, ' ')}));
  // The menu file keeps the name from before the conversion.
  EXPECT_EQ(Lines(m.file("PHYS1.MNU")).at(3), "X.OIR:01");
}

TEST(RunMenu, GradingRunTakesTheHeaderOfTheConvertedFile) {
  // The previous run's record gives the seeds, section flag and spacing; a proof's version
  // count is not taken over, so the header has item 10's.
  MenuRun m("6,GRADE\n4,X.DSA\n10,99\n\n");
  m.put("PHYS1.QUE", Bank(2));
  m.put("PHYS1.ANS",
        Record("    101    203     40      2      0      1      1      3", "PROOF NUM"));
  m.put("X.DSA", CrLf({"SHEET"}));
  EXPECT_EQ(m.menu(), -1);
  EXPECT_EQ(m.item(9), "101:203");
  EXPECT_EQ(m.file("X.SAN").substr(0, 58),
            "    101    203     99      2      0      1      1      3\r\n");
  EXPECT_EQ(m.par().NEXAM, 99);

  // After an exam run its version count is in force when the file is converted; item 10
  // is applied only afterwards.
  MenuRun e("4,X.DSA\n10,99\n\n");
  e.put("PHYS1.QUE", Bank(2));
  e.put("PHYS1.ANS",
        Record("    101    203     40      2      0      0      0      3", "EXAM  NUM"));
  e.put("X.DSA", CrLf({"SHEET"}));
  EXPECT_EQ(e.menu(), -1);
  EXPECT_EQ(e.par().JOBNAM.view(), "GRADE NUM");
  EXPECT_EQ(e.file("X.SAN").substr(0, 58),
            "    101    203     40      2      0      0      0      3\r\n");
  EXPECT_EQ(e.par().NEXAM, 99);
}

TEST(RunMenu, GradingRunWithoutAnAnswerFile) {
  MenuRun m("6,GRADE\n\n1\nS\n");
  m.put("PHYS1.QUE", Bank(2));
  EXPECT_EQ(m.menu(), exit_status::kOk);
  EXPECT_EQ(m.item(4), "student_answers_NOT_FOUND");
  EXPECT_EQ(m.count(" CANNOT GRADE EXAMS"), 1);
  EXPECT_EQ(m.count(" OIR FILE IS EMPTY"), 1);  // nothing is probed for the NOT_FOUND name
  for (int unit : {4, 7, 11, 12, 13, 14}) EXPECT_FALSE(m.run->rec.is_open(unit));
  EXPECT_EQ(m.file("PHYS1.MNU").substr(0, 60),
            CrLf({"PHYS1.QUE", "PHYS1.ANS", "PHYS1.OUT", "student_answers_NOT_FOUND"}).substr(0, 60));

  // The sheets are put beside the bank afterwards: the next grading run looks for them
  // again instead of keeping the placeholder of the menu file.
  MenuRun next("\n");
  next.put("PHYS1.QUE", Bank(2));
  next.put("PHYS1.MNU", m.file("PHYS1.MNU"));
  next.put("PHYS1.TXT", CrLf({"A SHEET"}));
  EXPECT_EQ(next.menu(), -1);
  EXPECT_EQ(next.item(4), "PHYS1.TXT");
  EXPECT_EQ(next.count(" UNABLE TO FIND STUDENT ANSWER FILEstudent_answers_NOT_FOUND"), 0);
  EXPECT_TRUE(next.run->rec.is_open(4));
  EXPECT_EQ(next.run->rec.file_name(4), "PHYS1.TXT");
}

}  // namespace
}  // namespace mcexam
