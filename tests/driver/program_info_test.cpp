/*
 * Runs the whole program with scripted arguments and keyboard, and reads the screen it leaves, to
 * fix when --help and --version are answered. They count only as the first word after the
 * program's name, and then the run ends with no input read and no file made. Another word in that
 * place is taken as a name and leads on to the menu.
 */
#include "driver/program_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "test_support.h"

namespace mcexam {
namespace {

using testing::Lines;
using testing::TestRun;

bool Empty(const std::filesystem::path& dir) { return std::filesystem::is_empty(dir); }

TEST(ProgramInfo, HelpAndVersionWriteTheScreenOnly) {
  struct Case {
    const char* word;
    const char* first_line;
  };
  for (const Case& c : std::vector<Case>{{"--help", " Usage: mcexam [NAME.QUE | NAME.MNU | NAME]"},
                                         {"--version", nullptr}}) {
    // The keyboard holds a whole session: none of it is read.
    TestRun t("6,EXAM\n\n", {"mcexam", c.word, "PHYS1.QUE"});
    EXPECT_EQ(RunProgram(*t.run), exit_status::kOk) << c.word;
    auto screen = Lines(t.screen.str());
    ASSERT_FALSE(screen.empty()) << c.word;
    if (c.first_line) {
      EXPECT_EQ(screen.front(), c.first_line);
      // Every exit status the program ends with is explained, on a line of its own.
      for (int status : {exit_status::kOk, exit_status::kFailed, exit_status::kRecordError,
                         exit_status::kInternalError}) {
        // The status stands right-aligned in five columns before two blanks, so 70 is sought as "
        // 70  " at the start of a line and a mention inside a sentence does not count.
        const std::string head = FormatI(status, 5) + "  ";
        EXPECT_EQ(std::count_if(screen.begin(), screen.end(),
                                [&](const std::string& l) { return l.starts_with(head); }),
                  1)
            << status;
      }
      for (const std::string& line : screen) EXPECT_LE(line.size(), 80u) << line;
    } else {
      EXPECT_EQ(screen, std::vector<std::string>{" mcexam " MCEXAM_PROJECT_VERSION});
    }
    EXPECT_EQ(t.run->rec.line_number(kKeyboard), 0) << c.word;
    EXPECT_TRUE(Empty(t.dir.path())) << c.word;
  }
  EXPECT_EQ(ProgramVersion(), MCEXAM_PROJECT_VERSION);
}

TEST(ProgramInfo, AnyOtherFirstWordIsTheBankOrMenuName) {
  // The match is on the whole word as typed: capitals, a longer word and the short -h are all
  // names here.
  for (const char* word : {"--HELP", "--helpme", "-h", "--version2"}) {
    TestRun t("S\n", {"mcexam", word});
    EXPECT_EQ(RunProgram(*t.run), exit_status::kOk) << word;
    auto screen = Lines(t.screen.str());
    ASSERT_GE(screen.size(), 2u) << word;
    EXPECT_EQ(screen[1], " THE MENU NAME IS " + Text<64>(std::string(word) + ".MNU").str());
  }
  // The word after the program's name only: a bank named first is run as before.
  TestRun t("S\n", {"mcexam", "PHYS1.QUE", "--help"});
  EXPECT_EQ(RunProgram(*t.run), exit_status::kOk);
  // The bank's .QUE gives way to .MNU, while the words above, which have no dot, get .MNU added.
  EXPECT_EQ(Lines(t.screen.str()).at(1), " THE MENU NAME IS " + Text<64>("PHYS1.MNU").str());
}

}  // namespace
}  // namespace mcexam
