// Staged output files: mkstemp beside the target, every write, the flush to the disk and the
// close checked, then rename.
#include "sheets/output_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace mcexam::sheets {
namespace {

// The system's text for an errno value in the capitals of the tool's messages.
std::string Reason(int code) {
  std::string text = std::error_code(code, std::generic_category()).message();
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

StagedFile::~StagedFile() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool StagedFile::Write(const std::string& data, std::string& error) {
  std::filesystem::path target(path_);
  std::filesystem::path dir = target.parent_path();
  // The temporary file must share the target's directory because rename cannot cross file systems:
  // out/A.pdf gives out/.A.pdf.XXXXXX, whose X's mkstemp replaces in place.
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    error = Reason(errno);
    return false;
  }
  // From here the destructor removes the file, unless a failure below or a commit clears temp_
  // first.
  temp_ = tmpl;
  // The new file gets the permissions a newly created file would have.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A short write is no fault, the loop goes on from done; a return of 0 sets no errno, so EIO
    // stands in.
    if (n <= 0) {
      error = Reason(n < 0 ? errno : EIO);
      ::close(fd);
      ::unlink(temp_.c_str());
      temp_.clear();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // EINVAL and EROFS say that the file does not support syncing, not that data was lost.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    error = Reason(errno);
    ::close(fd);
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  // Some file systems report a failed write only at the close.
  if (::close(fd) != 0) {
    error = Reason(errno);
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  return true;
}

bool StagedFile::Commit(std::string& error) {
  if (temp_.empty()) {
    error = "NOTHING WAS WRITTEN";
    return false;
  }
  if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
    error = Reason(errno);
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  // With the name cleared the destructor has nothing left to unlink.
  temp_.clear();
  return true;
}

bool ExistsButNotRegular(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  // A link is judged by what it leads to; one that leads nowhere counts as not existing.
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return false;
  return !S_ISREG(st.st_mode);
}

}  // namespace mcexam::sheets
