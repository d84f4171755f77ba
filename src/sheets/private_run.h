// A run of the program's own parts kept away from every file of the user: it works in a
// fresh temporary directory, which is removed with everything in it when the run is done,
// reads an empty keyboard and writes its screen into memory.
#pragma once

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "tables/run.h"

namespace mcexam::sheets {

class PrivateRun {
 public:
  PrivateRun();
  ~PrivateRun();
  PrivateRun(const PrivateRun&) = delete;
  PrivateRun& operator=(const PrivateRun&) = delete;

  // False when no temporary directory could be made (`error` says why).
  bool ready(std::string& error) const;
  Run& run() { return *run_; }
  // Puts `data` into the directory as the file `name`; false when it cannot be written.
  bool put(const std::string& name, std::string_view data);
  // The text of a file of the directory, "" when there is none.
  std::string file(const std::string& name) const;
  std::string screen() const { return screen_.str(); }

 private:
  std::filesystem::path dir_;
  std::string error_;
  std::istringstream keyboard_;
  std::ostringstream screen_;
  std::unique_ptr<Run> run_;
};

}  // namespace mcexam::sheets
