// Output files replaced whole: each is written to a temporary file beside it and renamed
// over the old one only when every byte is written, flushed and closed, so that a failed
// run leaves the old file as it was.
#pragma once

#include <string>

namespace mcexam::sheets {

class StagedFile {
 public:
  explicit StagedFile(std::string path) : path_(std::move(path)) {}
  ~StagedFile();  // removes the temporary file if it was not committed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Writes `data` to a new temporary file in the same directory. False with the reason in
  // `error`; nothing is left behind then.
  bool Write(const std::string& data, std::string& error);
  // Renames the temporary file over the file itself.
  bool Commit(std::string& error);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string temp_;
};

// True when `path` names a file that exists and is not a regular file (a directory, FIFO or
// device), which the tool does not replace.
bool ExistsButNotRegular(const std::string& path);

}  // namespace mcexam::sheets
