// Helpers of the record layer's tests: what one write statement shows on the screen, and a
// unit table in a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"
#include "test_support.h"

namespace mcexam::testing {

// Captures what one write statement puts on the screen.
template <class... A>
std::vector<std::string> Written(std::string_view lay, const A&... items) {
  std::istringstream kbd;
  std::ostringstream scr;
  Records io(kbd, scr, ".");
  io.write(kScreen, lay, items...);
  return Lines(scr.str());
}

template <class... A>
std::vector<std::string> WrittenFree(const A&... items) {
  std::istringstream kbd;
  std::ostringstream scr;
  Records io(kbd, scr, ".");
  io.write_free(kScreen, items...);
  return Lines(scr.str());
}

using V = std::vector<std::string>;

inline std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A unit table on a scratch directory, its keyboard and screen in memory.
struct FileFixture : ::testing::Test {
  ScratchDir dir;
  std::istringstream kbd;
  std::ostringstream scr;
  std::unique_ptr<Records> io = std::make_unique<Records>(kbd, scr, dir.path());
  void put(const std::string& name, const std::string& text) { WriteFile(dir / name, text); }
  std::string get(const std::string& name) {
    io->close_all();
    return ReadFile(dir / name);
  }
};

}  // namespace mcexam::testing
