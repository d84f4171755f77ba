// The program started with --help or --version: its lines on the screen, exit status 0, and
// not a single file in the directory it was started in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace mcexam {
namespace {

using testing::ProgramResult;
using testing::RunProgramIn;
using testing::ScratchDir;

TEST(CommandLineEndToEnd, HelpAndVersionInAnEmptyDirectoryLeaveItEmpty) {
  for (const char* word : {"--help", "--version"}) {
    ScratchDir dir;
    ProgramResult r = RunProgramIn(dir.path(), {word}, "PHYS1\n\n");
    EXPECT_EQ(r.status, 0) << word;
    EXPECT_FALSE(r.screen.empty()) << word;
    // No menu file, no listing, no FOR010: nothing at all.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << word;
  }
  ScratchDir dir;
  ProgramResult r = RunProgramIn(dir.path(), {"--version"}, "");
  EXPECT_EQ(r.screen, " mcexam " MCEXAM_PROJECT_VERSION "\r\n");
}

}  // namespace
}  // namespace mcexam
