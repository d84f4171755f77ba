// The program as its users start it: a base name on the command line, the menu answered
// from the keyboard, three runs one after another in one directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace mcexam {
namespace {

using testing::CrLf;
using testing::Lines;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunProgramIn;
using testing::ScratchDir;

std::string Fixture(const std::string& name) {
  return testing::SourceFile("tests/e2e/menu/" + name);
}

// The menu display line of item n as the screen shows it.
std::string ItemLine(const ProgramResult& r, int n) {
  std::string number = (n < 10 ? "  " : " ") + std::to_string(n);
  for (const std::string& line : Lines(r.screen))
    if (line.starts_with(number) && line.size() == 78) return line.substr(44);
  return "";
}

TEST(MenuEndToEnd, ProofThenExamThenGradingProposed) {
  ScratchDir dir;
  testing::WriteFile(dir / "PHYS1.QUE", Fixture("PHYS1.QUE"));

  // 1. The proof, the menu accepted as proposed.
  ProgramResult proof = RunProgramIn(dir.path(), {"PHYS1.QUE"}, "\n");
  ASSERT_EQ(proof.status, 0) << proof.screen;
  EXPECT_EQ(proof.screen.find(" ENTER THE MENU/QUESTION FILE NAME"), std::string::npos);
  EXPECT_NE(proof.screen.find(" RETURNED FROM MAKING PROOF\r\n"), std::string::npos);
  auto keys = Lines(ReadFile(dir / "PHYS1.ANS"));
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[0], "  19999   9999      1      4      0      0      0      4");
  EXPECT_EQ(keys[1], "PROOF NUM");
  EXPECT_EQ(keys[2], " CORRECT ANSWERS ON THE PROOF");
  EXPECT_FALSE(ReadFile(dir / "PHYS1.OUT").empty());

  // 2. Three exam versions with other seeds; the menu proposes what the proof run used.
  ProgramResult exam = RunProgramIn(dir.path(), {"PHYS1.QUE"}, "6,EXAM\n9,12345:777\n10,3\n\n");
  ASSERT_EQ(exam.status, 0) << exam.screen;
  EXPECT_EQ(ItemLine(exam, 6).substr(0, 6), "PROOF ");
  EXPECT_EQ(ItemLine(exam, 9).substr(0, 11), "19999:9999 ");
  keys = Lines(ReadFile(dir / "PHYS1.ANS"));
  ASSERT_GE(keys.size(), 2u);
  EXPECT_EQ(keys[0], "  12345    777      3      4      0      0      0      4");
  EXPECT_EQ(keys[1], "EXAM  NUM");
  EXPECT_EQ(ReadFile(dir / "PHYS1.MNU"), Fixture("after-exam.MNU"));
  EXPECT_EQ(ReadFile(dir / "FOR010"),
            CrLf({" THESE EXAMS ARE AN INSIDE JOB AT THE KELB",
                  " YOU WILL NEED THE SUBMITTER'S NAME TO PICK THESE UP"}));

  // 3. The next start proposes grading with the exam run's seeds and version count; no
  //    answer sheets are there yet, so the user stops, and nothing is written.
  std::string ans_before = ReadFile(dir / "PHYS1.ANS");
  std::string out_before = ReadFile(dir / "PHYS1.OUT");
  ProgramResult third = RunProgramIn(dir.path(), {"PHYS1.QUE"}, "S\n");
  EXPECT_EQ(third.status, 0);
  EXPECT_EQ(third.screen, Fixture("third-start.screen"));
  EXPECT_EQ(ReadFile(dir / "PHYS1.ANS"), ans_before);
  EXPECT_EQ(ReadFile(dir / "PHYS1.OUT"), out_before);
  EXPECT_EQ(ReadFile(dir / "PHYS1.MNU"), Fixture("after-exam.MNU"));
  EXPECT_FALSE(std::filesystem::exists(dir / "PHYS1.SAN"));
}

TEST(MenuEndToEnd, BankNamedInLowerCase) {
  ScratchDir dir;
  testing::WriteFile(dir / "phys1.que", Fixture("PHYS1.QUE"));
  if (std::filesystem::exists(dir / "phys1.QUE"))
    GTEST_SKIP() << "the file system does not tell cases apart";
  ProgramResult proof = RunProgramIn(dir.path(), {"phys1.que"}, "\n");
  ASSERT_EQ(proof.status, 0) << proof.screen;
  EXPECT_NE(proof.screen.find(" THE QUESTION FILE CONTAINS  4 QUESTIONS"), std::string::npos);
  EXPECT_EQ(ItemLine(proof, 1).substr(0, 10), "phys1.que ");
  EXPECT_NE(proof.screen.find(" RETURNED FROM MAKING PROOF\r\n"), std::string::npos);
  EXPECT_EQ(Lines(ReadFile(dir / "phys1.ANS")).at(1), "PROOF NUM");
  EXPECT_FALSE(ReadFile(dir / "phys1.OUT").empty());
}

TEST(MenuEndToEnd, StoppedAtTheMenuOrAtTheNamePrompt) {
  ScratchDir dir;
  testing::WriteFile(dir / "PHYS1.QUE", Fixture("PHYS1.QUE"));
  // Typed name, then S: the run ends without saving anything.
  ProgramResult typed = RunProgramIn(dir.path(), {}, "PHYS1\nS\n");
  EXPECT_EQ(typed.status, 0);
  EXPECT_TRUE(typed.screen.starts_with(" ENTER THE MENU/QUESTION FILE NAME\r\n"));
  EXPECT_NE(typed.screen.find(" THE QUESTION FILE CONTAINS  4 QUESTIONS"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "PHYS1.MNU"));
  EXPECT_FALSE(std::filesystem::exists(dir / "PHYS1.ANS"));
  // A keyboard that ends before a name is given: a non-zero exit, no loop.
  ProgramResult closed = RunProgramIn(dir.path(), {}, "");
  EXPECT_NE(closed.status, 0);
  EXPECT_NE(closed.screen.find("END OF FILE"), std::string::npos);
}

}  // namespace
}  // namespace mcexam
