// A file that replaces its old self only when it is complete: written to a temporary file in
// the same directory, renamed over the old one at Commit, and removed again if the run does
// not get that far. Every write, the flush and the close are checked.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace mcexam::scan {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Abandon(); }

  // Creates the temporary file beside `path`; false with the reason in `error`.
  bool Open(const std::string& path, std::string& error);
  bool Write(std::string_view bytes, std::string& error);
  // Flushes, closes and renames the temporary file over `path`.
  bool Commit(std::string& error);
  // Removes the temporary file; the old file at `path`, if any, stays as it was.
  void Abandon();

 private:
  std::string path_, temporary_;
  std::FILE* file_ = nullptr;
};

// The system's reason for `code` in upper case, for messages.
std::string UpperError(int code);

}  // namespace mcexam::scan
