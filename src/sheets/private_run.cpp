// The private run's directory and its files.
#include "sheets/private_run.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace mcexam::sheets {

PrivateRun::PrivateRun() {
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  std::string tmpl = (tmp / "mcexam-sheets-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    error_ = std::error_code(errno, std::generic_category()).message();
    return;
  }
  dir_ = tmpl;
  // No unit takes its file from the environment: an unopened unit writes FORnnn in the
  // private directory.
  EnvLookup none = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  run_ = std::make_unique<Run>(keyboard_, screen_, dir_, none,
                               std::vector<std::string>{"mcexam-sheets"});
}

PrivateRun::~PrivateRun() {
  if (run_) {
    try {
      run_->rec.close_all();
    } catch (...) {
      // A file of the private directory that cannot be closed goes with the directory.
    }
    run_.reset();
  }
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

bool PrivateRun::ready(std::string& error) const {
  if (run_) return true;
  error = error_;
  return false;
}

bool PrivateRun::put(const std::string& name, std::string_view data) {
  std::ofstream f(dir_ / name, std::ios::binary | std::ios::trunc);
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
  f.close();
  return static_cast<bool>(f);
}

std::string PrivateRun::file(const std::string& name) const {
  std::ifstream f(dir_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace mcexam::sheets
