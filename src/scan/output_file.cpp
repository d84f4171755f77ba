// The temporary file and its rename.
#include "scan/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace mcexam::scan {

std::string UpperError(int code) {
  std::string s = std::error_code(code, std::generic_category()).message();
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  Abandon();
  std::filesystem::path p(path);
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) {
    error = "IS A DIRECTORY";
    return false;
  }
  std::filesystem::path dir = p.parent_path();
  std::string tmpl =
      ((dir.empty() ? std::filesystem::path(".") : dir) / ("." + p.filename().string() + ".XXXXXX"))
          .string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    error = "CANNOT BE WRITTEN (" + UpperError(errno) + ")";
    return false;
  }
  // The new file gets the permissions a newly created file would get.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    error = "CANNOT BE WRITTEN (" + UpperError(errno) + ")";
    ::close(fd);
    ::unlink(tmpl.c_str());
    return false;
  }
  path_ = path;
  temporary_ = tmpl;
  return true;
}

bool OutputFile::Write(std::string_view bytes, std::string& error) {
  if (!file_) {
    error = "IS NOT OPEN";
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    error = "CANNOT BE WRITTEN (" + UpperError(errno) + ")";
    return false;
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (!file_) {
    error = "IS NOT OPEN";
    return false;
  }
  bool ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  int code = errno;
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    code = errno;
  }
  file_ = nullptr;
  if (ok && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    error = "CANNOT BE WRITTEN (" + UpperError(code) + ")";
    ::unlink(temporary_.c_str());
  }
  temporary_.clear();
  return ok;
}

void OutputFile::Abandon() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace mcexam::scan
