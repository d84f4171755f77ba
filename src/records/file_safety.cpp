// Whole-or-untouched output files, whole appends, regular-file input and the directory lock.
#include "records/file_safety.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat2
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace mcexam {

namespace {

// Retries a call that a signal interrupted before it did anything.
template <class F>
auto Retry(F f) {
  for (;;) {
    auto r = f();
    if (r != -1 || errno != EINTR) return r;
  }
}

// Writes every byte of `bytes`; false with errno set when the system refuses.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = Retry([&] { return ::write(fd, p, left); });
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A name that is a symbolic link is written through to the file it names, so that the
// link stays a link.
std::filesystem::path Resolved(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
    auto real = std::filesystem::canonical(path, ec);
    if (!ec) return real;
  }
  return path;
}

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
  std::filesystem::path dir = path.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

bool SyncDirectory(const std::filesystem::path& dir) {
  int fd = Retry([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

// ".NAME." for the file NAME: how the names of its temporaries begin.
std::string TemporaryPrefix(const std::filesystem::path& target) {
  std::string prefix(1, '.');
  prefix += target.filename().string();
  prefix += '.';
  return prefix;
}

// The name a temporary of `target` takes in its directory just before it replaces it.
std::string TemporaryName(const std::filesystem::path& target, int attempt) {
  std::string name = TemporaryPrefix(target);
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(attempt);
  name += ".tmp";
  return name;
}

// A run killed between naming its temporary and the rename leaves the temporary behind;
// the next run that replaces the same file removes it, once the process that made it is
// gone.
void RemoveStaleTemporaries(const std::filesystem::path& dir, const std::filesystem::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
    const std::string rest = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos ||
        rest.find_first_not_of("0123456789-") != std::string::npos)
      continue;
    const long pid = std::strtol(rest.c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlink(it->path().c_str());
  }
}

// Clears O_NONBLOCK, which was only there so that opening a FIFO could not wait.
bool MakeBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

}  // namespace

FileKind KindOfFile(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISCHR(st.st_mode)) return FileKind::CharDevice;
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  return FileKind::Other;
}

bool IsPrintableName(std::string_view name) {
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::string SystemReason(int error_number) { return std::strerror(error_number); }

int OpenRegularForReading(const std::filesystem::path& path, FileKind& kind) {
  int fd = Retry([&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) {
    kind = errno == ENOENT ? FileKind::Missing : KindOfFile(path);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !MakeBlocking(fd)) {
    kind = S_ISCHR(st.st_mode)   ? FileKind::CharDevice
           : S_ISDIR(st.st_mode) ? FileKind::Directory
                                 : FileKind::Other;
    ::close(fd);
    return -1;
  }
  kind = FileKind::Regular;
  return fd;
}

long ReadSome(int fd, char* p, std::size_t n) {
  return Retry([&] { return ::read(fd, p, n); });
}

// ---------------------------------------------------------------------------------------

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::fail(std::string_view, int error_number) {
  error_ = SystemReason(error_number);
  abandon();
  return false;
}

bool OutputFile::begin(const std::filesystem::path& path, std::uintmax_t keep) {
  abandon();
  error_.clear();
  target_ = Resolved(path);
  struct stat st;
  bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISCHR(st.st_mode)) {
    fd_ = Retry([&] { return ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); });
    if (fd_ < 0 || !MakeBlocking(fd_)) return fail("cannot open the device", errno);
    direct_ = true;
    return true;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    error_ = S_ISDIR(st.st_mode) ? SystemReason(EISDIR) : "Not a regular file";
    return false;
  }
  // The replacement keeps the permissions of the file it replaces; a new file gets the
  // usual ones (0666 less the umask).
  mode_ = exists ? (st.st_mode & 07777) : 0666;
  const std::filesystem::path dir = DirectoryOf(target_);
#ifdef O_TMPFILE
  fd_ = Retry([&] { return ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
  unnamed_ = fd_ >= 0;
  if (!unnamed_ && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
    return fail("cannot make a temporary file", errno);
#endif
  if (fd_ < 0) {
    // No unnamed temporaries on this file system: a named one, removed when abandoned.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      temp_ = dir / TemporaryName(target_, attempt);
      fd_ = Retry(
          [&] { return ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
      temp_.clear();
      return fail("cannot make a temporary file", errno);
    }
  }
  if (exists && ::fchmod(fd_, mode_) != 0) return fail("cannot set the permissions", errno);
  if (keep > 0) {
    FileKind kind;
    int in = OpenRegularForReading(target_, kind);
    if (in < 0) return fail("cannot read the old file", errno);
    char buf[1 << 15];
    std::uintmax_t left = keep;
    while (left > 0) {
      long n = ReadSome(in, buf, left < sizeof buf ? static_cast<std::size_t>(left) : sizeof buf);
      if (n <= 0) break;
      if (!WriteAll(fd_, std::string_view(buf, static_cast<std::size_t>(n)))) {
        int saved = errno;
        ::close(in);
        return fail("cannot write", saved);
      }
      left -= static_cast<std::uintmax_t>(n);
    }
    ::close(in);
  }
  return true;
}

bool OutputFile::write(std::string_view bytes) {
  if (fd_ < 0) {
    if (error_.empty()) error_ = SystemReason(EBADF);
    return false;
  }
  if (!WriteAll(fd_, bytes)) return fail("cannot write", errno);
  return true;
}

bool OutputFile::restart() {
  if (fd_ < 0 || direct_) return fd_ >= 0;
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)
    return fail("cannot empty the file", errno);
  return true;
}

bool OutputFile::commit(bool durable) {
  if (fd_ < 0) {
    if (error_.empty()) error_ = SystemReason(EBADF);
    return false;
  }
  if (direct_) {
    int fd = fd_;
    fd_ = -1;
    direct_ = false;
    if (::close(fd) != 0) {
      error_ = SystemReason(errno);
      return false;
    }
    return true;
  }
  if (durable && ::fsync(fd_) != 0) return fail("cannot write to the disk", errno);
  const std::filesystem::path dir = DirectoryOf(target_);
  if (unnamed_) {
    // The temporary gets a name beside its target, then takes the target's name over.
    RemoveStaleTemporaries(dir, target_);
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd_);
    for (int attempt = 0;; ++attempt) {
      temp_ = dir / TemporaryName(target_, attempt);
      int r = ::linkat(AT_FDCWD, proc, AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW);
      if (r != 0 && errno == ENOENT) r = ::linkat(fd_, "", AT_FDCWD, temp_.c_str(), AT_EMPTY_PATH);
      if (r == 0) break;
      if (errno != EEXIST || attempt >= 100) {
        int saved = errno;
        temp_.clear();
        return fail("cannot name the new file", saved);
      }
    }
    unnamed_ = false;
  }
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    int saved = errno;
    ::unlink(temp_.c_str());
    temp_.clear();
    error_ = SystemReason(saved);
    return false;
  }
  // A file that is not synced trades places with the old one, which is then removed: a
  // rename over it would make the file system write all of the new file out at once (ext4
  // does so to guard files that are replaced without a sync), and the run would wait for
  // its listing to reach the disk.
  bool exchanged =
      !durable && KindOfFile(target_) == FileKind::Regular &&
      ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0;
  if (!exchanged && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    int saved = errno;
    ::unlink(temp_.c_str());
    temp_.clear();
    error_ = SystemReason(saved);
    return false;
  }
  if (exchanged) ::unlink(temp_.c_str());  // the old file, under the temporary's name
  temp_.clear();
  if (durable && !SyncDirectory(dir)) {
    error_ = SystemReason(errno);
    return false;
  }
  return true;
}

void OutputFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  unnamed_ = false;
  direct_ = false;
}

// ---------------------------------------------------------------------------------------

bool AppendWhole(const std::filesystem::path& path, std::string_view bytes, bool durable,
                 std::string& error) {
  const std::filesystem::path target = Resolved(path);
  int fd = Retry([&] {
    return ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  });
  if (fd < 0) {
    error = SystemReason(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !MakeBlocking(fd)) {
    ::close(fd);
    error = "Not a regular file";
    return false;
  }
  const off_t old_end = st.st_size;
  bool ok = WriteAll(fd, bytes);
  int saved = errno;
  if (ok && durable && ::fsync(fd) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    // Back to the old end: the file never keeps part of an entry.
    if (::ftruncate(fd, old_end) == 0 && durable) ::fsync(fd);
    ::close(fd);
    error = SystemReason(saved);
    return false;
  }
  if (::close(fd) != 0) {
    error = SystemReason(errno);
    return false;
  }
  if (durable && st.st_size == 0 && !SyncDirectory(DirectoryOf(target))) {
    error = SystemReason(errno);
    return false;
  }
  return true;
}

bool CreateIfMissing(const std::filesystem::path& path, std::string& error) {
  const std::filesystem::path target = Resolved(path);
  int fd = Retry(
      [&] { return ::open(target.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666); });
  if (fd < 0) {
    error = SystemReason(errno);
    return false;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode));
  ::close(fd);
  if (!ok) error = "Not a regular file";
  return ok;
}

// ---------------------------------------------------------------------------------------

DirectoryLock::~DirectoryLock() { release(); }

DirectoryLock::Result DirectoryLock::take(const std::filesystem::path& path) {
  release();
  fd_ =
      Retry([&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666); });
  if (fd_ < 0) {
    error_ = SystemReason(errno);
    return Result::Failed;
  }
  if (Retry([&] { return ::flock(fd_, LOCK_EX | LOCK_NB); }) != 0) {
    int saved = errno;
    ::close(fd_);
    fd_ = -1;
    if (saved == EWOULDBLOCK) return Result::Busy;
    error_ = SystemReason(saved);
    return Result::Failed;
  }
  return Result::Taken;
}

void DirectoryLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace mcexam
