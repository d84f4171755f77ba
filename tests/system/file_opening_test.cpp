#include "system/file_opening.h"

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

TEST(NormalizeFileName, BaseDotAndFourCharacters) {
  struct Case {
    const char* given;
    const char* opened;
  };
  for (const Case& c : std::vector<Case>{
           {"EXAM1.QUE", "EXAM1.QUE"},
           {"EXAM1. QUE", "EXAM1.QUE"},
           {"EXAM1.QUEUE", "EXAM1.QUEU"},
           {"GTEMP.GRA", "GTEMP.GRA"},
           {"PHYSICS.FIL", "PHYSICS.FIL"},
           {"EXAM1 QUE", "EXAM1.QUE"},  // a blank ends the base as a "." does
           {"NOEXT", "NOEXT"},          // nothing after the base: the base itself
           {"NOEXT.", "NOEXT"},
           {"", ""},
           // In a path the base ends in the file's own name, whatever dots the directories have.
           {"/data/class.2026/P.QUE", "/data/class.2026/P.QUE"},
           {"../v1.2/P.QUEUE", "../v1.2/P.QUEU"},
           {"old.d/NOEXT", "old.d/NOEXT"},
       }) {
    EXPECT_EQ(NormalizeFileName(Text<64>(c.given)), c.opened) << c.given;
  }
  // Names that fill the field: no position past column 64 is looked at.
  std::string full(64, 'A');
  EXPECT_EQ(NormalizeFileName(Text<64>(full)), full);
  std::string late = std::string(60, 'B') + ".XYZ";
  EXPECT_EQ(NormalizeFileName(Text<64>(late)), late);
  std::string edge = std::string(62, 'C') + ".Q";
  EXPECT_EQ(NormalizeFileName(Text<64>(edge)), edge);
}

TEST(MSOPEN, MissingOldFileAsksForAnotherName) {
  TestRun t("NOPE.DAT\nGOOD.DAT\n");
  t.put("GOOD.DAT", CrLf({"  12"}));
  Text<64> name = "MISSING. DAT";
  MSOPEN(t.run->rec, 8, name, OpenStatus::Old);
  EXPECT_TRUE(t.run->rec.is_open(8));
  EXPECT_EQ(t.run->rec.file_name(8), "GOOD.DAT");
  // The replacement lands in the caller's variable.
  EXPECT_EQ(name, "GOOD.DAT");
  auto screen = Lines(t.screen.str());
  ASSERT_EQ(screen.size(), 4u);
  EXPECT_EQ(screen[0], " COULD NOT OPEN FILE= " + Text<64>("MISSING.DAT").str());
  EXPECT_EQ(screen[1], " ENTER A NEW NAME OR STOP");
  EXPECT_EQ(screen[2], " COULD NOT OPEN FILE= " + Text<64>("NOPE.DAT").str());
  EXPECT_EQ(screen[3], " ENTER A NEW NAME OR STOP");
}

TEST(MSOPEN, StopEndsTheRunOnlyInCapitalsOrLowerCase) {
  for (const char* typed : {"STOP", "stop"}) {
    TestRun t(std::string(typed) + "\n");
    Text<64> name = "MISSING.DAT";
    EXPECT_EQ(EndStatus([&] { MSOPEN(t.run->rec, 4, name, OpenStatus::Old); }), exit_status::kFailed);
    EXPECT_FALSE(t.run->rec.is_open(4));
  }
  // Stop and a blank-led STOP are file names: the dialogue goes on.
  for (const char* typed : {"Stop", " STOP"}) {
    TestRun t(std::string(typed) + "\nHERE.DAT\n");
    t.put("HERE.DAT", "");
    Text<64> name = "MISSING.DAT";
    MSOPEN(t.run->rec, 4, name, OpenStatus::Old);
    EXPECT_EQ(t.run->rec.file_name(4), "HERE.DAT") << typed;
    EXPECT_EQ(Lines(t.screen.str()).size(), 4u) << typed;
  }
}

TEST(MSOPEN, ClosedKeyboardInTheDialogueEndsTheRun) {
  TestRun t("");
  Text<64> name = "MISSING.DAT";
  EXPECT_EQ(EndStatus([&] { MSOPEN(t.run->rec, 4, name, OpenStatus::Old); }), exit_status::kRecordError);
  EXPECT_NE(t.screen.str().find("END OF FILE"), std::string::npos);
}

TEST(MSOPEN, BlankRuleDependsOnTheStatus) {
  // A left-justified 12 in an I4 field: zeros for OLD and UNKNOWN, ignored for APPEND.
  struct Case {
    OpenStatus status;
    int want;
  };
  for (const Case& c : std::vector<Case>{
           {OpenStatus::Old, 1200}, {OpenStatus::Unknown, 1200}, {OpenStatus::Append, 12}}) {
    TestRun t;
    t.put("N.DAT", CrLf({"12  "}));
    Text<64> name = "N.DAT";
    MSOPEN(t.run->rec, 7, name, c.status);
    if (c.status == OpenStatus::Append) t.run->rec.rewind(7);  // read from the start
    int v = -1;
    t.run->rec.read(7, "(I4)", v);
    EXPECT_EQ(v, c.want) << static_cast<int>(c.status);
  }
}

TEST(MSOPEN, UnknownCreatesAndAppendAddsAtTheEnd) {
  TestRun t;
  t.put("PHYSICS.FIL", CrLf({"OLD LINE"}));
  Text<64> items = "PHYSICS.FIL";
  MSOPEN(t.run->rec, 14, items, OpenStatus::Append);
  t.run->rec.write(14, "(A)", "NEW LINE");
  Text<64> work = "GTEMP.GRA";
  MSOPEN(t.run->rec, 13, work, OpenStatus::Unknown);
  EXPECT_EQ(t.file("PHYSICS.FIL"), CrLf({"OLD LINE", "NEW LINE"}));
  EXPECT_TRUE(t.exists("GTEMP.GRA"));
  EXPECT_EQ(t.screen.str(), "");
}

TEST(MSOPEN, AppendFailureEndsTheRunWithoutDialogue) {
  TestRun t("OTHER.FIL\n");
  std::filesystem::create_directory(t.dir / "PHYSICS.FIL");
  Text<64> items = "PHYSICS.FIL";
  EXPECT_EQ(EndStatus([&] { MSOPEN(t.run->rec, 14, items, OpenStatus::Append); }), exit_status::kRecordError);
  EXPECT_EQ(t.screen.str().find("ENTER A NEW NAME"), std::string::npos);
}

// True when the scratch directory tells X.QUE and x.que apart.
bool TellsCasesApart(const TestRun& t) {
  t.put("CASE.PROBE", "");
  bool apart = !std::filesystem::exists(t.dir / "case.probe");
  std::filesystem::remove(t.dir / "CASE.PROBE");
  return apart;
}

TEST(ExtensionCaseOnDisk, TakesAFileThatDiffersOnlyInTheCaseOfItsExtension) {
  struct Case {
    std::vector<std::string> files;
    const char* given;
    const char* found;
  };
  for (const Case& c : std::vector<Case>{
           {{"PHYS1.QUE"}, "PHYS1.QUE", "PHYS1.QUE"},
           {{"phys1.que"}, "phys1.QUE", "phys1.que"},
           {{"phys1.Que"}, "phys1.QUE", "phys1.Que"},
           {{"phys1.qUe"}, "phys1.QUE", "phys1.qUe"},
           // The name itself exists: nothing changes.
           {{"phys1.QUE", "phys1.que"}, "phys1.QUE", "phys1.QUE"},
           // Small letters first when more than one other spelling exists.
           {{"phys1.Que", "phys1.que"}, "phys1.QUE", "phys1.que"},
           // Only the extension's case may differ, and nothing else.
           {{"PHYS1.que"}, "phys1.QUE", "phys1.QUE"},
           {{"phys1.quee"}, "phys1.QUE", "phys1.QUE"},
           {{}, "phys1.QUE", "phys1.QUE"},
           {{"noext"}, "NOEXT", "NOEXT"},
           // A name cut short at the end of its field.
           {{"phys1.q"}, "phys1.Q", "phys1.q"},
       }) {
    TestRun t;
    if (!TellsCasesApart(t)) GTEST_SKIP() << "the file system does not tell cases apart";
    for (const std::string& f : c.files) t.put(f, "");
    EXPECT_EQ(ExtensionCaseOnDisk(t.run->rec, Text<40>(c.given).view()), c.found) << c.given;
  }
  // A directory is not a bank.
  TestRun d;
  std::filesystem::create_directory(d.dir / "phys1.que");
  EXPECT_EQ(ExtensionCaseOnDisk(d.run->rec, "phys1.QUE"), "phys1.QUE");
}

TEST(CommandLine, CountAndWords) {
  TestRun none("", {"mcexam"});
  EXPECT_EQ(CountArgs(none.run->args), 1);
  Text<40> arg = "OLD";
  std::int16_t len = -1;
  GetArgWord(none.run->args, 1, arg, len);
  EXPECT_TRUE(arg.blank());
  EXPECT_EQ(len, 0);

  TestRun one("", {"mcexam", "PHYS1.QUE"});
  EXPECT_EQ(CountArgs(one.run->args), 2);
  GetArgWord(one.run->args, 1, arg, len);
  EXPECT_EQ(arg, "PHYS1.QUE");
  EXPECT_EQ(len, 9);
  GetArgWord(one.run->args, 2, arg, len);
  EXPECT_EQ(len, 0);

  // A word longer than the variable is cut to it.
  TestRun longer("", {"mcexam", std::string(50, 'W')});
  GetArgWord(longer.run->args, 1, arg, len);
  EXPECT_EQ(arg, std::string(40, 'W'));
  EXPECT_EQ(len, 40);
}

}  // namespace
}  // namespace mcexam
