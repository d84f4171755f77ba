// The tool's output files (the text sheet file, the review PDF): whole or not at all, through
// the record layer's output file, with the tool's messages.
#pragma once

#include <string>
#include <string_view>

#include "records/file_safety.h"

namespace mcexam::scan {

class OutputFile {
 public:
  // Starts the file `path`: a temporary file beside it until the commit; false with the
  // reason in `error`.
  bool Open(const std::string& path, std::string& error);
  bool Write(std::string_view bytes, std::string& error);
  // The written bytes become the file, synced to the disk.
  bool Commit(std::string& error);
  // Drops what was written; the old file at `path`, if any, stays as it was.
  void Abandon() { file_.abandon(); }

 private:
  bool Failed(std::string& error, bool opening);
  mcexam::OutputFile file_;
};

// The system's reason for `code` in upper case, for messages.
std::string UpperError(int code);

}  // namespace mcexam::scan
