// The program as an operator meets it when things go wrong around it: a second run in the
// same directory, a run killed while it waits, special files given as inputs, a screen that
// cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "records/file_safety.h"
#include "test_support.h"

namespace mcexam {
namespace {

using testing::CrLf;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunProgramIn;
using testing::ScratchDir;
using testing::WriteFile;

const std::string kBank = CrLf({"QQ FIRST QUESTION", "AA 2 (1) A (2) B (3) C (4) D (5) E",
                                "QQ SECOND QUESTION", "AA 1 (1) F (2) G (3) H (4) I (5) J"});

// Every file of a directory with its content (the lock file aside), to show that a run
// touched nothing.
std::map<std::string, std::string> Contents(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name == "MCEXAM.LCK") continue;
    files[name] = e.is_regular_file() ? ReadFile(e.path()) : std::string("(not a file)");
  }
  return files;
}

TEST(OneRunPerDirectory, ASecondRunIsRefusedAndTouchesNothing) {
  ScratchDir dir;
  WriteFile(dir / "P.QUE", kBank);
  WriteFile(dir / "P.OUT", "LAST WEEK'S LISTING\r\n");
  DirectoryLock first;  // another run holds the directory
  ASSERT_EQ(first.take(dir / "MCEXAM.LCK"), DirectoryLock::Result::Taken);
  const auto before = Contents(dir.path());
  ProgramResult r = RunProgramIn(dir.path(), {"P.QUE"}, "6,EXAM\n\n");
  EXPECT_EQ(r.status, exit_status::kFailed);
  EXPECT_EQ(r.screen,
            CrLf({" ANOTHER RUN IS USING THIS DIRECTORY", " IT HOLDS THE LOCK FILE ./MCEXAM.LCK"}));
  EXPECT_EQ(Contents(dir.path()), before);

  first.release();
  r = RunProgramIn(dir.path(), {"P.QUE"}, "6,EXAM\n\n");
  EXPECT_EQ(r.status, exit_status::kOk);
  EXPECT_NE(ReadFile(dir / "P.OUT"), "LAST WEEK'S LISTING\r\n");
}

TEST(OneRunPerDirectory, ARunKilledAtTheMenuReleasesTheDirectory) {
  ScratchDir dir;
  WriteFile(dir / "P.QUE", kBank);
  int keyboard[2];
  ASSERT_EQ(::pipe(keyboard), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(keyboard[0], 0);
    ::close(keyboard[1]);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    ::alarm(60);
    ::execl(MCEXAM_BINARY, MCEXAM_BINARY, "P.QUE", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(keyboard[0]);
  // The run waits at the menu, holding the directory.
  DirectoryLock probe;
  bool held = false;
  for (int i = 0; i < 500 && !held; ++i) {
    held = probe.take(dir / "MCEXAM.LCK") == DirectoryLock::Result::Busy;
    if (!held) {
      probe.release();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ASSERT_TRUE(held);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(keyboard[1]);
  EXPECT_EQ(probe.take(dir / "MCEXAM.LCK"), DirectoryLock::Result::Taken);
  probe.release();
  EXPECT_EQ(RunProgramIn(dir.path(), {"P.QUE"}, "\n").status, exit_status::kOk);
}

// A FIFO (nobody writes it: opening or reading it would wait for ever) or a link to
// /dev/zero (reading it never ends) in the place of each input. Every run ends, with a
// message naming the file.
TEST(SpecialFiles, AFifoOrADeviceAsAnInputEndsTheRunWithAMessage) {
  struct Case {
    std::string input;     // the file made special
    std::string keyboard;  // the run that reads it
  };
  const std::vector<Case> cases = {
      {"P.QUE", "\n"},                       // the bank
      {"P.MNU", "\n"},                       // the menu file
      {"P.ANS", "\n"},                       // the answer-key file read back
      {"P.TXT", "6,GRADE\n4,P.TXT\n\n1\n"},  // the sheet file of a grading run
      {"TOLACC.DAT", "6,TOLEXAM\n\n\n"},     // the account file of a mainframe job
  };
  for (const Case& c : cases) {
    for (bool fifo : {true, false}) {
      ScratchDir dir;
      if (c.input != "P.QUE") WriteFile(dir / "P.QUE", kBank);
      if (fifo) {
        ASSERT_EQ(::mkfifo((dir / c.input).c_str(), 0600), 0);
      } else {
        std::filesystem::create_symlink("/dev/zero", dir / c.input);
      }
      ProgramResult r = RunProgramIn(dir.path(), {"P.QUE"}, c.keyboard, {}, 20);
      const std::string what = c.input + (fifo ? " as a FIFO" : " as /dev/zero");
      EXPECT_GE(r.status, 0) << what << ": the run did not end\n" << r.screen;
      EXPECT_NE(r.screen.find(" FILE " + c.input + " IS NOT A REGULAR FILE"), std::string::npos)
          << what << "\n"
          << r.screen;
    }
  }
}

TEST(ProgramInfo, UsageOrVersionThatCannotBeWrittenFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  for (const char* word : {"--help", "--version"}) {
    ScratchDir dir;
    ProgramResult r = RunProgramIn(dir.path(), {word}, "", "/dev/full");
    EXPECT_EQ(r.status, exit_status::kRecordError) << word;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << word;
  }
}

}  // namespace
}  // namespace mcexam
