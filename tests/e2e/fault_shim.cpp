// A library preloaded into the program by the fault tests (LD_PRELOAD): it counts the
// program's calls that open, write, sync, rename, link, unlink, truncate and close files, and at a
// chosen one kills the process or fails the call as a full disk would.
//
//   MCEXAM_FAULT_MODE   kill: SIGKILL before call number MCEXAM_FAULT_AT is made;
//                       full: write call number MCEXAM_FAULT_AT (counting writes and syncs
//                       of files only, not of the screen on descriptors 1 and 2) fails with
//                       ENOSPC, and every such write or sync after it too;
//                       unset: nothing is changed.
//   MCEXAM_FAULT_COUNT  a file that receives, when the process exits, how many calls of the
//                       mode's kind it made (to learn the points of an undisturbed run).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class Mode { None, Kill, Full };

struct State {
  Mode mode = Mode::None;
  long at = 0;
  long calls = 0;   // every counted call (kill mode)
  long writes = 0;  // writes and syncs (full mode)
  const char* count_file = nullptr;
  bool failing = false;

  State() {
    const char* m = std::getenv("MCEXAM_FAULT_MODE");
    if (m && std::strcmp(m, "kill") == 0) mode = Mode::Kill;
    if (m && std::strcmp(m, "full") == 0) mode = Mode::Full;
    if (const char* a = std::getenv("MCEXAM_FAULT_AT")) at = std::atol(a);
    count_file = std::getenv("MCEXAM_FAULT_COUNT");
  }
  ~State() {
    if (!count_file) return;
    char text[32];
    int n = std::snprintf(text, sizeof text, "%ld %ld\n", calls, writes);
    int fd = static_cast<int>(
        ::syscall(SYS_openat, AT_FDCWD, count_file, O_WRONLY | O_CREAT | O_TRUNC, 0644));
    if (fd >= 0) {
      ::syscall(SYS_write, fd, text, n);
      ::syscall(SYS_close, fd);
    }
  }
};

State& S() {
  static State s;
  return s;
}

// A call about to be made: kills the process at the chosen point.
void Point() {
  State& s = S();
  ++s.calls;
  if (s.mode == Mode::Kill && s.calls == s.at) ::syscall(SYS_kill, ::getpid(), SIGKILL);
}

// A write or a sync about to be made: true when it must fail as on a full disk.
bool FullDisk(int fd) {
  State& s = S();
  Point();
  if (fd == 1 || fd == 2) return false;
  ++s.writes;
  if (s.mode == Mode::Full && s.writes >= s.at && s.at > 0) s.failing = true;
  return s.failing;
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static auto next = Next<int (*)(const char*, int, ...)>("open");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = static_cast<mode_t>(va_arg(ap, int));
    va_end(ap);
  }
  Point();
  return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  static auto next = Next<int (*)(const char*, int, ...)>("open64");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = static_cast<mode_t>(va_arg(ap, int));
    va_end(ap);
  }
  Point();
  return next(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  static auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = static_cast<mode_t>(va_arg(ap, int));
    va_end(ap);
  }
  Point();
  return next(dir, path, flags, mode);
}

ssize_t write(int fd, const void* p, size_t n) {
  static auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (FullDisk(fd)) {
    errno = ENOSPC;
    return -1;
  }
  return next(fd, p, n);
}

int fsync(int fd) {
  static auto next = Next<int (*)(int)>("fsync");
  if (FullDisk(fd)) {
    errno = ENOSPC;
    return -1;
  }
  return next(fd);
}

int close(int fd) {
  static auto next = Next<int (*)(int)>("close");
  Point();
  return next(fd);
}

int rename(const char* from, const char* to) {
  static auto next = Next<int (*)(const char*, const char*)>("rename");
  Point();
  return next(from, to);
}

int renameat2(int d1, const char* from, int d2, const char* to, unsigned flags) {
  static auto next = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  Point();
  return next(d1, from, d2, to, flags);
}

int unlink(const char* path) {
  static auto next = Next<int (*)(const char*)>("unlink");
  Point();
  return next(path);
}

int linkat(int fd1, const char* p1, int fd2, const char* p2, int flags) {
  static auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  Point();
  return next(fd1, p1, fd2, p2, flags);
}

int ftruncate(int fd, off_t length) {
  static auto next = Next<int (*)(int, off_t)>("ftruncate");
  Point();
  return next(fd, length);
}

}  // extern "C"
