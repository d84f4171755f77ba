// Grading runs of the real program after a proof and an exam run: the listing, the grade
// file, the work file, the answer-key file with its histogram and the item file are
// compared with expected files worked out from the grading rules.
//
// grading/G.QUE, 11 questions: question 2 has the weight 2.5 (weight card), question 3 the
// key 0 and question 4 continues it, question 5 has the key 7, question 6 the key 4 and
// the second answer 1 (typed in the grading menu as 12,6:1). Questions 7-8 and 9-10 are
// the two groups of type 1, so NQE = 9 and sheet positions 10 and 11 are never graded.
// Seeds 19999 and 9999; the exam run prints 8 versions. Only NEXAM sheets are read, so
// the grading menu raises item 10 to 13, the size of the class: the correct-answer table
// lists the versions 1 to 13 (9 to 13 regenerated, never printed, used by no sheet).
// Versions 2, 6 and 7 carry questions 7-8, the others 9-10.
//
// grading/G.TXT, 13 sheets (record: name, code -> version, scores right-minus-wrong and
// number right):
//    1 WALKER ANNE     22111 ->  6   9   9  blank on the key-7 question, 6 by its second answer
//    2 BROWN TOM       21111 ->  1  ungraded: same code as record 8, identical marks
//    3 LEE ANN         31111 ->  2  ungraded: first two sheets of three on version 2
//    4 GARCIA MARIA    12111 ->  5   1   2  copies wrong answers with record 10
//    5 LEEDS PETER     31111 ->  2  ungraded
//    6 ADAMS JOHN      21011 -> 3126 (a 0 in the code), not produced
//    7 NGUYEN LINH     41111 ->  3  11  11  all right; marks at positions 10-11 ignored
//    8 BROWNE TINA     21111 ->  1  ungraded
//    9 MACDONALDSONJR   2111 -> 3126 (code begins with a blank, read as -11)
//   10 CHEN WEI        42111 ->  8   2   3
//   11 LEE ANNA        31111 ->  2   4   5  the third sheet on version 2 (order of the
//                                           equal exam numbers: 3, 5, 11); "?" and a 9
//                                           on the key-7 question, which then earns nothing
//   12 OKAFOR CHIDI    51111 ->  4  -1   1  counted in NGR but not in the sum
//   13 ZHANG YU        32111 ->  7   5   6
// Right totals are sums of single-precision weights; + 0.50001 truncated (10.5 -> 11); the
// wrong total x 0.25 truncated on its own (8.5 -> 2). MAXSC = 12.5 + 0.50001 -> 13; bin =
// score x 11 / 13, and the last bin's label is 12 (11 x single(13/11) < 13). Seven graded
// sheets: average 32/7 = 4.57, sigma 4.12 (right minus wrong); 37/7 = 5.29, 3.68 (number
// right). Groups of 7 x 0.27 + 0.49 -> 2: top records 7 and 1, bottom 4 and 12, so every
// discrimination is a multiple of 50. KR-20 0.998 prints as 1.00, and 0.967 as 0.97.
// Collusion: 78 pairs; identical marks need 8 of 9 positions (records 2 and 8 share all 9);
// equal wrong answers need 7 of 8 compared questions (records 4 and 10).
//
// The response matrix (txt/expected-RESPONSES.CSV) was worked from the answers in bank order
// of the list in exam-code order and the key: item scores 1 or 2.5 right, -0.25 or -0.625
// wrong, 0 for a marked answer to the key-0 question 3 and for the 9 that LEE ANNA marked
// on the key-7 question 5 (shown "?", as her 7 on question 2), "-" for the group her
// version did not carry. The pairs (txt/expected-PAIRS.CSV) are the two the listing reports.
//
// grading/G.OIR holds the same sheets as the reader writes them ("*" for "?", student
// numbers without blanks) and a fourteenth: only 13 are read, and the run says so. The
// second test converts it into G.SAN and grades by number right with item 8 YES: the
// score list is ordered by section (keys 10001 and 150002, the latter too wide for the
// work file's I5) with a new page per section. Student numbers show the two readings of
// a field: "12345    " is 123450000 in the text file and 12345 in the reader file. It runs
// after a text-file grading run in the same directory, so PHYSICS.FIL, opened for
// appending, holds both runs' records.
//
// The master copy at the head of the listing is the printing code's (tested elsewhere).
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
  return testing::SourceFile("tests/e2e/grading/" + name);
}

// The proof with the menu as proposed, then 8 exam versions with the proof's seeds.
void PrintTheExams(const ScratchDir& dir) {
  testing::WriteFile(dir / "G.QUE", Fixture("G.QUE"));
  ProgramResult proof = RunProgramIn(dir.path(), {"G.QUE"}, "\n");
  ASSERT_EQ(proof.status, 0) << proof.screen;
  ProgramResult exam = RunProgramIn(dir.path(), {"G.QUE"}, "6,EXAM\n10,8\n\n");
  ASSERT_EQ(exam.status, 0) << exam.screen;
}

// The text sheet file graded right minus wrong, with the second answer of question 6 and
// the number of versions raised to the class size; GRADE is proposed by the menu.
ProgramResult GradeTheTextFile(const ScratchDir& dir) {
  testing::WriteFile(dir / "G.TXT", Fixture("G.TXT"));
  return RunProgramIn(dir.path(), {"G.QUE"}, "7,RMW\n12,6:1\n10,13\n\n");
}

// What the screen shows after the menu was accepted.
std::string AfterTheMenu(const std::string& screen) {
  const std::string prompt = " ENTER (CARRIAGE RETURN <CR>) IF EVERYTHING IS OK\r\n";
  std::size_t at = screen.rfind(prompt);
  return at == std::string::npos ? screen : screen.substr(at + prompt.size());
}

void ExpectGradingFiles(const ScratchDir& dir, const std::string& expected) {
  EXPECT_EQ(ReadFile(dir / "G.OUT"), CrLf(Lines(Fixture(expected + "/expected.OUT"))));
  EXPECT_EQ(ReadFile(dir / "G.GRA"), CrLf(Lines(Fixture(expected + "/expected.GRA"))));
  EXPECT_EQ(ReadFile(dir / "GTEMP.GRA"), CrLf(Lines(Fixture(expected + "/expected.GTEMP.GRA"))));
  EXPECT_EQ(ReadFile(dir / "G.ANS"), CrLf(Lines(Fixture(expected + "/expected.ANS"))));
  EXPECT_EQ(ReadFile(dir / "PHYSICS.FIL"), CrLf(Lines(Fixture(expected + "/expected.FIL"))));
}

TEST(GradingEndToEnd, TextSheetFileGradedRightMinusWrong) {
  ScratchDir dir;
  ASSERT_NO_FATAL_FAILURE(PrintTheExams(dir));
  ProgramResult grade = GradeTheTextFile(dir);
  EXPECT_EQ(grade.status, 0) << grade.screen;
  ExpectGradingFiles(dir, "txt");
  EXPECT_EQ(ReadFile(dir / "G-RESPONSES.CSV"), CrLf(Lines(Fixture("txt/expected-RESPONSES.CSV"))));
  EXPECT_EQ(ReadFile(dir / "G-PAIRS.CSV"), CrLf(Lines(Fixture("txt/expected-PAIRS.CSV"))));
  EXPECT_EQ(AfterTheMenu(grade.screen), CrLf(Lines(Fixture("txt/expected.screen"))));
  EXPECT_FALSE(std::filesystem::exists(dir / "G.SAN"));
}

TEST(GradingEndToEnd, ReaderFileConvertedAndGradedBySection) {
  ScratchDir dir;
  ASSERT_NO_FATAL_FAILURE(PrintTheExams(dir));
  ProgramResult first = GradeTheTextFile(dir);
  ASSERT_EQ(first.status, 0) << first.screen;
  // The menu file now names G.TXT and right-minus-wrong scoring: the reader file is chosen
  // by hand, scoring goes back to the number right, the list is ordered by section.
  testing::WriteFile(dir / "G.OIR", Fixture("G.OIR"));
  ProgramResult grade = RunProgramIn(dir.path(), {"G.QUE"}, "4,G.OIR\n7,NUMBER\n8,YES\n\n");
  EXPECT_EQ(grade.status, 0) << grade.screen;
  EXPECT_EQ(ReadFile(dir / "G.SAN"), CrLf(Lines(Fixture("oir/expected.SAN"))));
  ExpectGradingFiles(dir, "oir");
  EXPECT_EQ(AfterTheMenu(grade.screen), CrLf(Lines(Fixture("oir/expected.screen"))));
}

}  // namespace
}  // namespace mcexam
