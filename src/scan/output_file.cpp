// The tool's output files and its messages for them.
#include "scan/output_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace mcexam::scan {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string UpperError(int code) { return Upper(SystemReason(code)); }

// A name that is a directory is said so when the file is started; any other failure with the
// system's reason.
bool OutputFile::Failed(std::string& error, bool opening) {
  const std::string reason = file_.error();
  error = opening && reason == SystemReason(EISDIR) ? "IS A DIRECTORY"
                                                    : "CANNOT BE WRITTEN (" + Upper(reason) + ")";
  return false;
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  return file_.begin(path) || Failed(error, true);
}

bool OutputFile::Write(std::string_view bytes, std::string& error) {
  return file_.write(bytes) || Failed(error, false);
}

bool OutputFile::Commit(std::string& error) {
  return file_.commit(true) || Failed(error, false);
}

}  // namespace mcexam::scan
