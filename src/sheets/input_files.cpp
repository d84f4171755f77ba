// Regular input files, read through one descriptor opened without blocking and checked with
// fstat (records/file_safety), so that a name swapped for a FIFO after a look at it is still
// refused.
#include "sheets/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "records/file_safety.h"

namespace mcexam::sheets {

ReadResult ReadRegularFile(const std::string& path, std::size_t limit, bool whole,
                           std::string& data, std::string& error) {
  data.clear();
  FileKind kind;
  int fd = OpenRegularForReading(path, kind);
  if (fd < 0) {
    if (kind == FileKind::Missing) return errno == ENOENT || errno == ENOTDIR
                                              ? ReadResult::kMissing
                                              : (error = SystemReason(errno), ReadResult::kFailed);
    return ReadResult::kNotRegular;
  }
  struct stat st {};
  if (whole && ::fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) > limit) {
    ::close(fd);
    return ReadResult::kTooLarge;
  }
  char buf[1 << 16];
  while (data.size() < limit) {
    long n = ReadSome(fd, buf, std::min(sizeof buf, limit - data.size()));
    if (n < 0) {
      error = SystemReason(errno);
      ::close(fd);
      return ReadResult::kFailed;
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  // A file that grew past the limit while it was read.
  if (whole && data.size() == limit) {
    char extra;
    if (ReadSome(fd, &extra, 1) > 0) {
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
