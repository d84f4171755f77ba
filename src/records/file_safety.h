// Files that survive a crash, a full disk and a second run: a file written from its
// beginning replaces the old one only when it is complete, an append is one write, and one
// run at a time holds a directory. Plain POSIX calls with every result checked; nothing here
// knows the program's units or layouts, so the tools beside the program use it as well.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace mcexam {

// What a name is on disk.
enum class FileKind { Missing, Regular, CharDevice, Directory, Other };
FileKind KindOfFile(const std::filesystem::path& path);

// A name that holds no control character (a NUL cuts a name short for the system; a line
// end or an escape makes a name nobody can type again).
bool IsPrintableName(std::string_view name);

// The system's reason for the last failed call, as a sentence ("No space left on device").
std::string SystemReason(int error_number);

// Opens an existing regular file for reading. A FIFO, a device or a directory is refused
// without blocking (a FIFO with no writer would wait for ever, a device such as /dev/zero
// never ends). Returns the descriptor, or -1 with `kind` saying what the name is.
int OpenRegularForReading(const std::filesystem::path& path, FileKind& kind);

// Reads up to n bytes, retrying after a signal; the count read, 0 at the end, -1 on failure.
long ReadSome(int fd, char* p, std::size_t n);

// One output file. Replace: a file written from its beginning goes to a temporary file in the
// directory of its name and takes the name over when committed; until then the old file (or
// its absence) stands, and a run that is killed or abandons the file leaves no trace of it
// (the temporary has no name until the commit where the file system allows that). Direct: a
// character device (a terminal, /dev/null) is written as it is.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts writing `path`: a regular file or a name not yet taken is replaced, a character
  // device written directly; anything else is refused. The first `keep` bytes of the old
  // file are copied first (a file written after part of it was read). False with error().
  bool begin(const std::filesystem::path& path, std::uintmax_t keep = 0);
  // Writes every byte, or returns false with error().
  bool write(std::string_view bytes);
  // Empties what was written so far: the file is written from its beginning again.
  bool restart();
  // The written bytes become the file. With `durable` they are on the disk before this
  // returns: the temporary file is synced before the rename and the directory after it.
  bool commit(bool durable);
  // Drops what was written; the old file stands.
  void abandon();

  bool active() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string_view what, int error_number);

  int fd_ = -1;
  bool direct_ = false;
  bool unnamed_ = false;          // an O_TMPFILE temporary, linked in at the commit
  std::filesystem::path target_;  // the file that is replaced (symbolic links followed)
  std::filesystem::path temp_;    // the temporary's name, when it has one
  mode_t mode_ = 0666;
  std::string error_;
};

// Appends `bytes` to the end of `path` (created when missing) in one write. A write that
// stops short is cut back to the old end, so the file holds its old content or the old
// content and all of `bytes`. With `durable`, synced before it returns. False with `error`.
bool AppendWhole(const std::filesystem::path& path, std::string_view bytes, bool durable,
                 std::string& error);

// Makes sure a regular file exists under `path` without changing one that does: false with
// `error` when it cannot be created or is no file that can be written.
bool CreateIfMissing(const std::filesystem::path& path, std::string& error);

// An exclusive lock on a lock file, held by the operating system for this process: it ends
// with the process, however the process ends. The lock file itself is left in place.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  enum class Result { Taken, Busy, Failed };
  // Takes the lock on `path` without waiting. Busy: another process holds it. Failed: the
  // lock file cannot be made (error() says why).
  Result take(const std::filesystem::path& path);
  void release();
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace mcexam
