// Reading a grading run's files back: the rows as the run wrote them, and a message naming
// the file and line for a file that is missing, malformed or of another run.
#include "report/grading_results.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <string>

#include "report/csv_reader.h"
#include "report_files.h"
#include "scratch_dir.h"

namespace mcexam::report {
namespace {

using mcexam::testing::ScratchDir;
using testing::SmallRun;
using testing::WriteRun;

// The reader is given the common start of the files' names, dir/X, and adds the endings such as
// .CSV and -ITEMS.CSV itself. The expected values are those of the run that SmallRun describes.
TEST(GradingResults, TheRowsOfASmallRun) {
  ScratchDir dir;
  WriteRun(dir.path(), "X", SmallRun());
  GradingResults g = ReadGradingResults((dir / "X").string());
  ASSERT_EQ(g.sheets.size(), 3u);
  EXPECT_EQ(g.sheets[0].name, "SMITH, JOHN");
  EXPECT_EQ(g.sheets[0].score, 2);
  EXPECT_EQ(g.sheets[2].status, "code not produced");
  // A sheet that was not graded has no score at all, which keeps it apart from a graded sheet with
  // a score of 0.
  EXPECT_FALSE(g.sheets[2].score);
  ASSERT_EQ(g.items.size(), 2u);
  const ItemRow& q1 = g.items[0];
  EXPECT_EQ(q1.question, 1);
  EXPECT_EQ(q1.key, 1);
  // The counts are indexed by the answer's number, so answers[1] is the count for the key, 1. Both
  // graded sheets gave it, hence 100 percent right.
  EXPECT_EQ(q1.answers[1], 2);
  EXPECT_EQ(q1.top[1], 1);
  EXPECT_EQ(q1.top_sheets, 1);
  EXPECT_EQ(q1.percent_right, 100);
  EXPECT_EQ(q1.verdict, "CHECK ANSWER");
  // An empty field is read as no value and not as 0. With every sheet right the item scores do not
  // vary, so a correlation with the total is undefined. The same distinction shows below, where
  // kr20 is a true 0.0 and alpha is absent.
  EXPECT_FALSE(q1.point_biserial);
  EXPECT_EQ(g.kr20, 0.0);
  EXPECT_FALSE(g.alpha);
  EXPECT_EQ(g.alpha_questions, 2);
  EXPECT_EQ(g.max_score, 2);
  EXPECT_TRUE(g.pairs.empty());
}

TEST(GradingResults, OnlyRegularFilesAreRead) {
  // A directory and a FIFO under the files' names: refused, without waiting for a writer.
  ScratchDir dir;
  // The two files are taken out of the run before it is written, because mkfifo fails if the name
  // already exists.
  auto run = SmallRun();
  run.erase("-PAIRS.CSV");
  run.erase("-RESPONSES.CSV");
  WriteRun(dir.path(), "X", run);
  ASSERT_EQ(::mkfifo((dir / "X-RESPONSES.CSV").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "X-PAIRS.CSV");
  // The order of this list matters. Both names are bad at first and the FIFO is the one reported,
  // so the directory can be reached only after the first pass has put a good responses file in
  // place.
  for (const auto& [name, why] : {std::pair<std::string, std::string>{"X-RESPONSES.CSV", "IT IS NOT A REGULAR FILE"},
                                  {"X-PAIRS.CSV", "IT IS A DIRECTORY"}}) {
    try {
      ReadGradingResults((dir / "X").string());
      ADD_FAILURE() << "read " << name;
    } catch (const InputError& e) {
      EXPECT_EQ(e.what(), "CANNOT READ FILE " + (dir / name).string() + ": " + why);
    }
    std::filesystem::remove(dir / name);
    // Cutting the first two characters, X and the hyphen, and putting the hyphen back turns
    // X-PAIRS.CSV into -PAIRS.CSV, the ending under which SmallRun keeps the text.
    mcexam::testing::WriteFile(dir / name, SmallRun()["-" + name.substr(2)]);
  }
  // With both files restored the same run is read without a fault, which shows that the refusals
  // came from the kind of file alone.
  EXPECT_NO_THROW(ReadGradingResults((dir / "X").string()));
}

TEST(GradingResults, ManyPairsAreCountedAndTheFirstKept) {
  ScratchDir dir;
  auto run = SmallRun();
  // Every third row, starting with i = 0, is a pair on wrong answers: 200 of the 600, which leaves
  // 400 on marks. The second record number is i + 2, so it tells which row a kept pair came from.
  for (int i = 0; i < 600; ++i)
    run["-PAIRS.CSV"] += std::string(i % 3 ? "same marks" : "same wrong answers") + ",1,101,A,21111," +
                         std::to_string(i + 2) + ",102,B,31111,9,8,9\r\n";
  WriteRun(dir.path(), "X", run);
  GradingResults g = ReadGradingResults((dir / "X").string());
  EXPECT_EQ(g.pairs_on_marks, 400);
  EXPECT_EQ(g.pairs_on_wrong_answers, 200);
  // The counts cover all rows, but the list stops at kListedPairs. It keeps the order of the file
  // and mixes both checks: entry 0 has record 2, and the last entry, with i = kListedPairs - 1,
  // has record kListedPairs + 1.
  ASSERT_EQ(g.pairs.size(), kListedPairs);
  EXPECT_EQ(g.pairs[0].check, "same wrong answers");
  EXPECT_EQ(g.pairs[0].second.record, 2);
  EXPECT_EQ(g.pairs[kListedPairs - 1].second.record, static_cast<long>(kListedPairs) + 1);
}

// Beside faults within one file, such as question numbers that do not run from 1 without a gap,
// the cases cover files that are each well formed but do not belong together. The responses are
// matched with the graded sheets in order, by student number, and both the number of questions and
// the number of sheets must agree.
TEST(GradingResults, FaultsNameTheFileAndTheLine) {
  struct Case {
    std::string ending, text;  // the file replaced, its text ("" removes it)
    std::string message;       // after the scratch directory's path
  } cases[] = {
      {"-ITEMS.CSV", "", "CANNOT READ FILE @/X-ITEMS.CSV: NO SUCH FILE OR DIRECTORY"},
      {"-PAIRS.CSV", "", "CANNOT READ FILE @/X-PAIRS.CSV: NO SUCH FILE OR DIRECTORY"},
      {".CSV", "section code,name\r\n", "FILE @/X.CSV, LINE 1: NO COLUMN \"section number\""},
      {"-ITEMS.CSV",
       testing::kItemsHeader + "\r\n1,1,,1.00,2,0,2,0,0,0,0,0,1,0,0,0,0,100,x,0,OK,,,1\r\n",
       "FILE @/X-ITEMS.CSV, LINE 2: \"x\" IN COLUMN \"p\" IS NOT A NUMBER"},
      {"-ITEMS.CSV",
       testing::kItemsHeader + "\r\n2,1,,1.00,2,0,2,0,0,0,0,0,1,0,0,0,0,100,1,0,OK,,,1\r\n",
       "FILE @/X-ITEMS.CSV, LINE 2: QUESTION 2 WHERE QUESTION 1 WAS TO COME"},
      {"-ITEMS.CSV",
       testing::kItemsHeader + "\r\n1,9,,1.00,2,0,2,0,0,0,0,0,1,0,0,0,0,100,1,0,OK,,,1\r\n",
       "FILE @/X-ITEMS.CSV, LINE 2: THE KEY 9 IS NOT 0 TO 7"},
      {"-ITEMS.CSV",
       testing::kItemsHeader + "\r\n1,1,,1.00,-2,0,2,0,0,0,0,0,1,0,0,0,0,100,1,0,OK,,,1\r\n",
       "FILE @/X-ITEMS.CSV, LINE 2: THE COUNT -2 IN COLUMN \"graded sheets\" IS OUT OF RANGE"},
      {"-ITEMS.CSV",
       testing::kItemsHeader + "\r\n1,1,,1.00,2,0,2,0,0,0,0,0,1,0,0,0,0,100,1,0,GOOD,,,1\r\n",
       "FILE @/X-ITEMS.CSV, LINE 2: \"GOOD\" IS NOT A VERDICT"},
      {"-ITEMS.CSV", testing::kItemsHeader + "\r\n",
       "FILE @/X-ITEMS.CSV: NO ROW \"KR-20\" AFTER THE QUESTIONS"},
      {".CSV",
       "section code,section number,student number,name,exam code,exam number,score,status\r\n"
       "1,1,101,A,21111,1,,graded\r\n",
       "FILE @/X.CSV, LINE 2: A GRADED SHEET WITHOUT A SCORE"},
      {"-PAIRS.CSV",
       "check,record 1,student number 1,name 1,exam code 1,record 2,student number 2,name 2,"
       "exam code 2,count,threshold,questions compared\r\nsimilar,1,2,A,3,4,5,B,6,7,8,9\r\n",
       "FILE @/X-PAIRS.CSV, LINE 2: \"similar\" IS NOT A CHECK OF THE GRADING RUN"},
      // A response matrix of another run: another sheet, another question count.
      {"-RESPONSES.CSV",
       "section code,section number,student number,name,exam code,exam number,score,"
       "answer 1,answer 2,item score 1,item score 2\r\n1,1,999,SMITH,21111,1,2,1,2,1,1\r\n",
       "FILE @/X-RESPONSES.CSV, LINE 2: STUDENT 999 IS NOT GRADED SHEET 1 OF @/X.CSV: THE FILES "
       "ARE NOT OF ONE GRADING RUN"},
      {"-RESPONSES.CSV",
       "section code,section number,student number,name,exam code,exam number,score,"
       "answer 1,item score 1\r\n",
       "FILE @/X-RESPONSES.CSV, LINE 1: 1 QUESTION WHERE @/X-ITEMS.CSV HAS 2: THE FILES ARE "
       "NOT OF ONE GRADING RUN"},
      {"-RESPONSES.CSV",
       "section code,section number,student number,name,exam code,exam number,score,"
       "answer 1,answer 2,item score 1,item score 2\r\n1,1,101,\"SMITH, JOHN\",21111,1,2,1,2,1,1\r\n",
       "FILE @/X-RESPONSES.CSV: 1 GRADED SHEET WHERE @/X.CSV HAS 2: THE FILES ARE NOT OF ONE "
       "GRADING RUN"},
  };
  // Each case starts from a fresh, complete run and changes one file, so the message can be due
  // only to that change.
  for (const Case& c : cases) {
    ScratchDir dir;
    auto run = SmallRun();
    if (c.text.empty())
      run.erase(c.ending);
    else
      run[c.ending] = c.text;
    WriteRun(dir.path(), "X", run);
    std::string message = c.message;
    // The scratch directory gets its path only when the case runs, so the path is filled in here.
    // It is a loop because some messages name two files: a fault between the responses and X.CSV
    // has the mark twice.
    for (std::size_t at; (at = message.find('@')) != std::string::npos;)
      message.replace(at, 1, dir.path().string());
    try {
      ReadGradingResults((dir / "X").string());
      ADD_FAILURE() << "no fault found for: " << c.message;
    } catch (const InputError& e) {
      // The whole text is compared, so the file, the line and the reason must all be right, and
      // singular and plural too, as in 1 QUESTION.
      EXPECT_EQ(e.what(), message);
    }
  }
}

}  // namespace
}  // namespace mcexam::report
