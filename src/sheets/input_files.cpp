// Regular input files, read through one descriptor opened without blocking and checked with
// fstat, so that a name swapped for a FIFO after a look at it is still refused.
#include "sheets/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace mcexam::sheets {
namespace {

std::string Reason(int code) { return std::error_code(code, std::generic_category()).message(); }

}  // namespace

ReadResult ReadRegularFile(const std::string& path, std::size_t limit, bool whole,
                           std::string& data, std::string& error) {
  data.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::kMissing;
    error = Reason(errno);
    return ReadResult::kFailed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = Reason(errno);
    ::close(fd);
    return ReadResult::kFailed;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadResult::kNotRegular;
  }
  if (whole && static_cast<unsigned long long>(st.st_size) > limit) {
    ::close(fd);
    return ReadResult::kTooLarge;
  }
  char buf[1 << 16];
  while (data.size() < limit) {
    std::size_t want = std::min(sizeof buf, limit - data.size());
    ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Reason(errno);
      ::close(fd);
      return ReadResult::kFailed;
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  // A file that grew past the limit while it was read.
  if (whole && data.size() == limit) {
    char extra;
    if (::read(fd, &extra, 1) > 0) {
      ::close(fd);
      return ReadResult::kTooLarge;
    }
  }
  ::close(fd);
  return ReadResult::kOk;
}

std::string DescribeReadFailure(ReadResult result, const std::string& error) {
  switch (result) {
    case ReadResult::kOk:
      return "WAS READ";
    case ReadResult::kMissing:
      return "DOES NOT EXIST";
    case ReadResult::kNotRegular:
      return "IS NOT A REGULAR FILE";
    case ReadResult::kTooLarge:
      return "IS TOO LARGE";
    case ReadResult::kFailed:
      break;
  }
  std::string upper;
  for (char c : error) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return "CANNOT BE READ: " + upper;
}

}  // namespace mcexam::sheets
