// A screen that takes a bounded amount of text, for runs that might not end: a dialogue that
// came back for ever fills it, and the write past the bound throws instead of hanging.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "tables/run.h"
#include "test_support.h"

namespace mcexam::testing {

class BoundedScreen : public std::ostream {
 public:
  explicit BoundedScreen(std::size_t limit = std::size_t{1} << 20)
      : std::ostream(nullptr), buf_(limit) {
    rdbuf(&buf_);
    // The write past the bound fails with an exception, not with a silent bad state.
    exceptions(std::ios::badbit);
  }
  std::string str() const { return buf_.text; }
  bool overflowed() const { return buf_.overflowed; }
  // Takes (and drops) whatever is still written, such as a last flush when the run's files
  // are closed after the overflow.
  void quiet() {
    exceptions(std::ios::goodbit);
    clear();
    buf_.quiet = true;
  }

 private:
  struct Buf : std::streambuf {
    explicit Buf(std::size_t limit) : limit(limit) {}
    int_type overflow(int_type c) override {
      if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
      if (quiet) return c;
      if (text.size() >= limit) {
        overflowed = true;
        throw std::length_error("the screen is full: a dialogue did not end");
      }
      text.push_back(traits_type::to_char_type(c));
      return c;
    }
    std::size_t limit;
    std::string text;
    bool overflowed = false;
    bool quiet = false;
  };
  Buf buf_;
};

// A run in a scratch directory with a scripted keyboard and a bounded screen.
struct BoundedRun {
  explicit BoundedRun(const std::string& keyboard_text = "",
                      std::vector<std::string> args = {"mcexam"},
                      std::size_t screen_limit = std::size_t{1} << 20)
      : keyboard(keyboard_text), screen(screen_limit) {
    run = std::make_unique<Run>(
        keyboard, screen, dir.path(),
        [](const std::string&) -> std::optional<std::string> { return std::nullopt; },
        std::move(args));
  }
  ~BoundedRun() { screen.quiet(); }
  BoundedRun(const BoundedRun&) = delete;
  BoundedRun& operator=(const BoundedRun&) = delete;
  void put(const std::string& name, const std::string& text) const { WriteFile(dir / name, text); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
  std::vector<std::string> lines() const { return Lines(screen.str()); }
  int count(const std::string& line) const { return Count(lines(), line); }

  ScratchDir dir;
  std::istringstream keyboard;
  BoundedScreen screen;
  std::unique_ptr<Run> run;
};

}  // namespace mcexam::testing
