// Whole-or-untouched output files, whole appends, regular-file input and the directory lock.
#include "records/file_safety.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "file_support.h"
#include "scratch_dir.h"

namespace mcexam {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// The names in a directory, so that a test sees any temporary file left behind.
std::vector<std::string> Names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // The iteration order of a directory is unspecified, so the names are sorted to compare equal to
  // a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process and returns how it ended: its exit status, or 128 plus
// the signal that ended it.
int InChild(const std::function<void()>& body) {
  pid_t pid = ::fork();
  // Test failures recorded in the child never reach the parent, so a body reports one through its
  // own ::_exit code; a body that returns counts as 0.
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  // A body ended by SIGKILL (9) gives 137; one that calls ::_exit(2) gives 2.
  return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
}

// A child whose writes to files fail beyond `bytes` bytes of a file, as on a full disk.
void LimitFileSize(rlim_t bytes) {
  // By default SIGXFSZ kills a process that writes past the limit; ignored, it lets the write fail
  // with EFBIG.
  std::signal(SIGXFSZ, SIG_IGN);
  // Soft and hard limit both drop for the whole process, so this belongs only inside a child.
  rlimit r{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &r);
}

TEST(OutputFile, TheOldFileStandsUntilTheCommitAndNoTemporaryRemains) {
  ScratchDir dir;
  WriteFile(dir / "P.ANS", "old\r\n");
  ::chmod((dir / "P.ANS").c_str(), 0640);
  {
    OutputFile f;
    ASSERT_TRUE(f.begin(dir / "P.ANS"));
    ASSERT_TRUE(f.write("new\r\n"));
    // The write has succeeded, yet a reader of the target still sees the old content.
    EXPECT_EQ(ReadFile(dir / "P.ANS"), "old\r\n");
    ASSERT_TRUE(f.commit(true)) << f.error();
  }
  EXPECT_EQ(ReadFile(dir / "P.ANS"), "new\r\n");
  struct stat st;
  ASSERT_EQ(::stat((dir / "P.ANS").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replacement keeps the old permissions";
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"P.ANS"});
}

TEST(OutputFile, AbandonedOrKilledTheOldFileAndNothingElseRemains) {
  ScratchDir dir;
  WriteFile(dir / "P.OUT", "old listing\r\n");
  {
    // The destructor alone has to give up this output, as abandon() does in the next block.
    OutputFile f;
    ASSERT_TRUE(f.begin(dir / "P.OUT"));
    ASSERT_TRUE(f.write("half a listing"));
  }  // dropped without a commit
  {
    OutputFile f;
    // NEW.OUT did not exist before, so giving up must not create it; the names listed at the end
    // would show it.
    ASSERT_TRUE(f.begin(dir / "NEW.OUT"));
    f.write("never committed");
    f.abandon();
  }
  // A process killed while it writes.
  EXPECT_EQ(InChild([&] {
              // SIGKILL lets no destructor run, so the unfinished output must leave no name in the
              // directory without any clean-up by this process.
              OutputFile f;
              if (!f.begin(dir / "P.OUT") || !f.write("killed half-way")) ::_exit(1);
              ::kill(::getpid(), SIGKILL);
            }),
            128 + SIGKILL);
  EXPECT_EQ(ReadFile(dir / "P.OUT"), "old listing\r\n");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"P.OUT"});
}

TEST(OutputFile, AFullDiskLeavesTheOldFile) {
  ScratchDir dir;
  WriteFile(dir / "P.GRA", "old grades\r\n");
  EXPECT_EQ(InChild([&] {
              // Only 100 of the 300 bytes can fit. Exit codes 1, 2 and 3 tell whether begin(), the
              // write or its error text was not as expected.
              LimitFileSize(100);
              OutputFile f;
              if (!f.begin(dir / "P.GRA")) ::_exit(1);
              if (f.write(std::string(300, 'x'))) ::_exit(2);
              if (f.error() != SystemReason(EFBIG)) ::_exit(3);
            }),
            0);
  EXPECT_EQ(ReadFile(dir / "P.GRA"), "old grades\r\n");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"P.GRA"});
}

TEST(OutputFile, ALinkIsWrittenThroughAndAFifoRefused) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "real");
  WriteFile(dir / "real" / "P.OUT", "old\r\n");
  std::filesystem::create_symlink(dir / "real" / "P.OUT", dir / "P.OUT");
  OutputFile f;
  ASSERT_TRUE(f.begin(dir / "P.OUT"));
  ASSERT_TRUE(f.write("new\r\n"));
  ASSERT_TRUE(f.commit(false));
  // Renaming a new file onto P.OUT itself would turn the link into a regular file and leave
  // real/P.OUT old.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "P.OUT"));
  EXPECT_EQ(ReadFile(dir / "real" / "P.OUT"), "new\r\n");

  ASSERT_EQ(::mkfifo((dir / "F.OUT").c_str(), 0600), 0);
  OutputFile g;
  EXPECT_FALSE(g.begin(dir / "F.OUT"));
}

TEST(OutputFile, RestartWritesFromTheBeginningAndKeepCopiesTheReadPart) {
  ScratchDir dir;
  WriteFile(dir / "W.DAT", "a\r\nb\r\nc\r\n");
  OutputFile f;
  // The 3 keeps the first three bytes, "a\r\n". The new record follows them, and the b and c
  // records are gone after the commit.
  ASSERT_TRUE(f.begin(dir / "W.DAT", 3));
  ASSERT_TRUE(f.write("z\r\n"));
  ASSERT_TRUE(f.commit(false));
  EXPECT_EQ(ReadFile(dir / "W.DAT"), "a\r\nz\r\n");
  // One object can begin again after a commit; without a count none of the old content is kept.
  ASSERT_TRUE(f.begin(dir / "W.DAT"));
  ASSERT_TRUE(f.write("first\r\n"));
  ASSERT_TRUE(f.restart());
  ASSERT_TRUE(f.write("second\r\n"));
  ASSERT_TRUE(f.commit(false));
  EXPECT_EQ(ReadFile(dir / "W.DAT"), "second\r\n");
}

TEST(AppendWhole, OneWholeEntryOrNone) {
  ScratchDir dir;
  WriteFile(dir / "PHYSICS.FIL", "old entry\r\n");
  std::string error;
  ASSERT_TRUE(AppendWhole(dir / "PHYSICS.FIL", "entry 2\r\n", true, error)) << error;
  EXPECT_EQ(ReadFile(dir / "PHYSICS.FIL"), "old entry\r\nentry 2\r\n");
  // The disk fills in the middle of the entry: the file is cut back to its old end.
  EXPECT_EQ(InChild([&] {
              // The file holds 11 + 9 = 20 bytes, so 20 of the 100 new ones fit before the write
              // fails, and those must be removed again.
              LimitFileSize(40);
              std::string e;
              if (AppendWhole(dir / "PHYSICS.FIL", std::string(100, 'x'), true, e)) ::_exit(1);
              if (e != SystemReason(EFBIG)) ::_exit(2);
            }),
            0);
  EXPECT_EQ(ReadFile(dir / "PHYSICS.FIL"), "old entry\r\nentry 2\r\n");
  ASSERT_TRUE(AppendWhole(dir / "NEW.FIL", "first\r\n", false, error));
  EXPECT_EQ(ReadFile(dir / "NEW.FIL"), "first\r\n");
}

TEST(OpenRegularForReading, SpecialFilesAreRefusedWithoutBlocking) {
  ScratchDir dir;
  // A plain blocking open of a FIFO for reading waits for a writer, and none ever comes here.
  ASSERT_EQ(::mkfifo((dir / "F.QUE").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "D.QUE");
  WriteFile(dir / "R.QUE", "x\n");
  struct Case {
    std::filesystem::path path;
    FileKind kind;
  };
  for (const Case& c :
       {Case{dir / "F.QUE", FileKind::Other}, Case{"/dev/zero", FileKind::CharDevice},
        Case{dir / "D.QUE", FileKind::Directory}, Case{dir / "MISSING.QUE", FileKind::Missing}}) {
    // Starts as a kind that no case in the table expects, so a match shows that the call set it.
    FileKind kind = FileKind::Regular;
    EXPECT_EQ(OpenRegularForReading(c.path, kind), -1) << c.path;
    EXPECT_EQ(kind, c.kind) << c.path;
  }
  FileKind kind;
  int fd = OpenRegularForReading(dir / "R.QUE", kind);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(kind, FileKind::Regular);
  ::close(fd);
}

TEST(DirectoryLock, OneHolderAtATimeAndReleasedByAKilledProcess) {
  ScratchDir dir;
  const auto lock = dir / "MCEXAM.LCK";
  // The child reports on `ready` whether it got the lock, then blocks on `go`, to which nothing is
  // ever written.
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    DirectoryLock l;
    char c = l.take(lock) == DirectoryLock::Result::Taken ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(go[0], &c, 1);  // holds the lock until killed
    ::_exit(0);
  }
  char c = 0;
  // Waits until the child has tried the lock; without this the parent could take it first.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  DirectoryLock mine;
  EXPECT_EQ(mine.take(lock), DirectoryLock::Result::Busy);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // The same object may try again after Busy. The waitpid before it makes sure that the holder is
  // gone.
  EXPECT_EQ(mine.take(lock), DirectoryLock::Result::Taken);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

TEST(IsPrintableName, ControlCharactersAreRefused) {
  EXPECT_TRUE(IsPrintableName("PHYS1.QUE"));
  EXPECT_TRUE(IsPrintableName("/data/class.2026/P.QUE"));
  // The explicit length 7 keeps the zero byte and the X; a plain literal would end at PHYS1.
  EXPECT_FALSE(IsPrintableName(std::string("PHYS1\0X", 7)));
  EXPECT_FALSE(IsPrintableName("PHYS1\tQUE"));
  EXPECT_FALSE(IsPrintableName("PHYS1\x1b"));
  // DEL lies above the printable characters, so a check for codes below the blank would miss it.
  EXPECT_FALSE(IsPrintableName("PHYS1\x7f"));
}

}  // namespace
}  // namespace mcexam
