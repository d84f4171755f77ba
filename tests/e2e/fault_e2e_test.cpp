// The largest grading run, killed at every point where it opens, writes, syncs, renames or
// closes a file, and run again on a disk that fills at each of its file writes in turn
// (a preloaded library does both, see fault_shim.cpp). After each, every file of the run
// holds its old content or the whole content of an undisturbed run, the item file its old
// content or old content and one whole entry, and no temporary file is left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "exam/physics74_bank.h"
#include "test_support.h"
#include "versions/exam_codes.h"

namespace mcexam {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

constexpr int kVersions = 3124;

// One line of a reader's raw file for version v: the reader's own columns, the student
// number, the name, section number and code, then the 74 marks, a blank and the exam code.
std::string ReaderLine(int v, int code) {
  char head[128];  // 68 characters; room for what the compiler cannot rule out
  std::snprintf(head, sizeof head, "READER 7 SHEET %04d     %9d   %-14.14s      %6d%2d    ",
                v % 10000, 100000000 + v, ("STUDENT " + std::to_string(v * 7919 % 10000)).c_str(),
                v % 4 + 1, 1);
  std::string marks(74, '0');
  unsigned h = static_cast<unsigned>(v) * 2654435761u;
  for (int j = 0; j < 67; ++j) {
    h = h * 1103515245u + 12345u;
    marks[static_cast<std::size_t>(j)] = static_cast<char>('0' + (h >> 16) % 6);
  }
  char tail[8];
  std::snprintf(tail, sizeof tail, " %05d", code);
  std::string line = std::string(head) + marks + tail;
  line.resize(148, ' ');
  return line + "\r\n";
}

// Every file of the directory with its content; the lock file is the directory's own.
Files Contents(const fs::path& dir) {
  Files files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name != "MCEXAM.LCK") files[name] = ReadFile(e.path());
  }
  return files;
}

void Restore(const fs::path& dir, const Files& files) {
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  for (const auto& [name, text] : files) WriteFile(dir / name, text);
}

struct Outcome {
  int status = -1;  // exit status; -1 when the process was killed
  std::string screen;
  long calls = 0, writes = 0;  // the points of the run, as the shim counted them
};

// The program in `dir`, the keyboard accepting the proposed grading run, with the shim
// preloaded in `mode` ("" for none) at point `at`.
Outcome Grade(const fs::path& dir, const std::string& mode, long at) {
  ScratchDir io;
  WriteFile(io / "keyboard", "\n");
  Outcome o;
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open((io / "keyboard").c_str(), O_RDONLY);
    int out = ::open((io / "screen").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::setenv("LD_PRELOAD", MCEXAM_FAULT_SHIM, 1);
    ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
    ::setenv("MCEXAM_FAULT_COUNT", (io / "count").c_str(), 1);
    if (!mode.empty()) {
      ::setenv("MCEXAM_FAULT_MODE", mode.c_str(), 1);
      ::setenv("MCEXAM_FAULT_AT", std::to_string(at).c_str(), 1);
    }
    ::alarm(120);
    ::execl(MCEXAM_BINARY, MCEXAM_BINARY, "P.QUE", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  if (WIFEXITED(raw)) o.status = WEXITSTATUS(raw);
  o.screen = ReadFile(io / "screen");
  std::sscanf(ReadFile(io / "count").c_str(), "%ld %ld", &o.calls, &o.writes);
  return o;
}

// A temporary that a run killed between naming it and the rename leaves: ".NAME.pid-n.tmp".
bool IsTemporary(const std::string& name) {
  return name.size() > 5 && name[0] == '.' && name.ends_with(".tmp");
}

class FaultTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = new ScratchDir;
    const fs::path dir = base_->path();
    WriteFile(dir / "P.QUE", fingerprint::Physics74Bank());
    testing::ProgramResult exam = testing::RunProgramIn(dir, {"P.QUE"}, "6,EXAM\n10,3124\n\n");
    ASSERT_EQ(exam.status, 0) << exam.screen;
    // What an earlier week left: a listing, grades and exports, the work file and an item
    // file with an entry; the reader's file of this week's class beside the bank.
    WriteFile(dir / "P.OUT", "LAST WEEK'S LISTING\r\n");
    fs::remove(dir / "FOR010");
    for (const char* name : {"P.GRA", "P.CSV", "P-ITEMS.CSV", "GTEMP.GRA"})
      WriteFile(dir / name, std::string("OLD ") + name + "\r\n");
    WriteFile(dir / "PHYSICS.FIL", "AN EARLIER TEST'S ENTRY\r\n");
    std::string reader;
    for (int v = 1; v <= kVersions; ++v) {
      int number = v, code = 0;
      ExamCode(number, code, 1);
      reader += ReaderLine(v, code);
    }
    WriteFile(dir / "P.OIR", reader);
    old_ = new Files(Contents(dir));

    // The undisturbed run: the whole content of every file it writes.
    ScratchDir fresh;
    Restore(fresh.path(), *old_);
    Outcome o = Grade(fresh.path(), "", 0);
    ASSERT_EQ(o.status, 0) << o.screen;
    fresh_ = new Files(Contents(fresh.path()));
    calls_ = o.calls;
    writes_ = o.writes;
  }
  static void TearDownTestSuite() {
    delete base_;
    delete old_;
    delete fresh_;
  }

  // What a disturbed run left in `dir`: each file old or new, the item file old or old plus
  // the entry; a description of what is wrong, empty when nothing is. Counts what it saw.
  static std::string Check(const fs::path& dir, bool killed) {
    const Files now = Contents(dir);
    std::string wrong;
    for (const auto& [name, text] : now) {
      if (killed && IsTemporary(name)) {
        ++temporaries_;
        continue;
      }
      auto o = old_->find(name);
      auto f = fresh_->find(name);
      bool is_old = o != old_->end() && o->second == text;
      bool is_new = f != fresh_->end() && f->second == text;
      if (!is_old && !is_new) wrong += " " + name + " is neither its old nor its new content;";
      if (is_new && !is_old) ++replaced_[name];
    }
    for (const auto& [name, text] : *old_)
      if (!now.count(name)) wrong += " " + name + " is gone;";
    return wrong;
  }

  // Every point under the sanitizers would take minutes (a run there takes seconds): there
  // every twentieth is tried, and the last ones, where the files are committed.
  static bool Tried(long k, long last) {
#if defined(__SANITIZE_ADDRESS__)
    return k % 20 == 1 || k > last - 8;
#else
    (void)last;
    (void)k;
    return true;
#endif
  }

  static ScratchDir* base_;
  static Files* old_;
  static Files* fresh_;
  static long calls_, writes_;
  static int temporaries_;
  static std::map<std::string, int> replaced_;
};

ScratchDir* FaultTest::base_ = nullptr;
Files* FaultTest::old_ = nullptr;
Files* FaultTest::fresh_ = nullptr;
long FaultTest::calls_ = 0;
long FaultTest::writes_ = 0;
int FaultTest::temporaries_ = 0;
std::map<std::string, int> FaultTest::replaced_;

TEST_F(FaultTest, TheUndisturbedRunWritesEveryFile) {
  for (const char* name : {"P.ANS", "P.MNU", "P.OUT", "P.SAN", "P.GRA", "P.CSV", "P-ITEMS.CSV",
                           "GTEMP.GRA", "PHYSICS.FIL"}) {
    ASSERT_TRUE(fresh_->count(name)) << name;
    EXPECT_NE(fresh_->at(name), old_->count(name) ? old_->at(name) : "") << name;
  }
  const std::string& items = fresh_->at("PHYSICS.FIL");
  EXPECT_TRUE(items.starts_with(old_->at("PHYSICS.FIL")));
  EXPECT_GT(calls_, 20);
  EXPECT_GT(writes_, 10);
}

TEST_F(FaultTest, KilledAtAnyPointEveryFileIsOldOrWhole) {
  ScratchDir dir;
  int tried = 0;
  replaced_.clear();
  temporaries_ = 0;
  for (long k = 1; k <= calls_; ++k) {
    if (!Tried(k, calls_)) continue;
    ++tried;
    Restore(dir.path(), *old_);
    Outcome o = Grade(dir.path(), "kill", k);
    EXPECT_EQ(o.status, -1) << "point " << k << " of " << calls_ << ": not killed\n" << o.screen;
    EXPECT_EQ(Check(dir.path(), true), "") << "killed at point " << k << " of " << calls_;
    // A temporary left between its naming and the rename is removed by the next run.
    bool left = false;
    for (const auto& e : fs::directory_iterator(dir.path()))
      left = left || IsTemporary(e.path().filename().string());
    if (left) {
      Outcome next = Grade(dir.path(), "", 0);
      EXPECT_EQ(next.status, 0) << next.screen;
      for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(IsTemporary(e.path().filename().string()))
            << e.path() << " after the run that followed point " << k;
    }
  }
  std::cout << "killed at " << tried << " of " << calls_ << " points; temporaries left "
            << temporaries_ << "; files found replaced:";
  for (const auto& [name, n] : replaced_) std::cout << " " << name << " " << n;
  std::cout << "\n";
}

TEST_F(FaultTest, ADiskFullAtAnyWriteLeavesEveryFileOldOrWholeAndSaysWhy) {
  ScratchDir dir;
  int tried = 0;
  replaced_.clear();
  for (long k = 1; k <= writes_; ++k) {
    if (!Tried(k, writes_)) continue;
    ++tried;
    Restore(dir.path(), *old_);
    Outcome o = Grade(dir.path(), "full", k);
    EXPECT_EQ(o.status, exit_status::kRecordError) << "write " << k << " of " << writes_ << "\n"
                                                   << o.screen;
    EXPECT_NE(o.screen.find(" CANNOT WRITE FILE "), std::string::npos) << "write " << k;
    EXPECT_NE(o.screen.find(" No space left on device\r\n"), std::string::npos) << "write " << k;
    EXPECT_EQ(Check(dir.path(), false), "") << "disk full at write " << k << " of " << writes_;
  }
  std::cout << "disk full at " << tried << " of " << writes_ << " writes; files found replaced:";
  for (const auto& [name, n] : replaced_) std::cout << " " << name << " " << n;
  std::cout << "\n";
}

}  // namespace
}  // namespace mcexam
