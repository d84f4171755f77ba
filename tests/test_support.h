// Shared helpers of the tests: scratch directories, file contents, and a run wired to an
// in-memory keyboard and screen.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tables/run.h"
#include "file_support.h"
#include "scratch_dir.h"

namespace mcexam::testing {

// A file of the source tree (fixtures, the sample bank), by its path from the top.
inline std::string SourceFile(const std::string& path) {
  return ReadFile(std::filesystem::path(MCEXAM_SOURCE_DIR) / path);
}

// The lines of `a` followed by those of `b`.
inline std::vector<std::string> Cat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// How often `line` occurs among `lines`.
inline int Count(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const auto& l : lines) n += l == line;
  return n;
}

// The status the run ended with inside `f`, or -1 when `f` returned.
template <class F>
int EndStatus(F&& f) {
  try {
    f();
  } catch (const RunEnded& e) {
    return e.status;
  }
  return -1;
}

// `s` blank-padded (or cut) to `n` characters, as a fixed-length field holds it.
inline std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// Splits CR LF records back into lines.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t nl = text.find('\n', i);
    std::size_t end = nl == std::string::npos ? text.size() : nl;
    std::string line = text.substr(i, end - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    i = nl == std::string::npos ? text.size() : nl + 1;
  }
  return out;
}

// The outcome of running the real program.
struct ProgramResult {
  int status = -1;     // exit status, or -1 when it did not exit normally
  std::string screen;  // everything it wrote on standard output
};

// Runs the mcexam binary in `dir` with the given arguments (after the program name),
// feeding `keyboard` as its standard input. Its standard output goes to `screen_to` when
// one is given (a device such as /dev/full), else it is captured. A run that has not ended
// after `seconds` is killed (status -1), so a hang fails the test instead of stopping it.
inline ProgramResult RunProgramIn(const std::filesystem::path& dir,
                                  const std::vector<std::string>& args,
                                  const std::string& keyboard,
                                  const std::filesystem::path& screen_to = {},
                                  unsigned seconds = 300) {
  ScratchDir io;
  std::filesystem::path in = io / "keyboard", out = screen_to.empty() ? io / "screen" : screen_to;
  WriteFile(in, keyboard);
  if (screen_to.empty()) WriteFile(out, "");
  std::vector<std::string> words{MCEXAM_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ProgramResult r;
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd_in = ::open(in.c_str(), O_RDONLY);
    int fd_out = ::open(out.c_str(), O_WRONLY | O_TRUNC);
    if (fd_in < 0 || fd_out < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(fd_in, 0);
    ::dup2(fd_out, 1);
    ::dup2(fd_out, 2);
    ::alarm(seconds);  // kept across the exec
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int raw = 0;
  if (pid > 0 && ::waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  if (screen_to.empty()) r.screen = ReadFile(out);
  return r;
}

// A run in a scratch directory with a scripted keyboard and a captured screen.
struct TestRun {
  explicit TestRun(const std::string& keyboard_text = "",
                   std::vector<std::string> args = {"mcexam"},
                   std::map<std::string, std::string> environment = {})
      : keyboard(keyboard_text), env(std::move(environment)) {
    run = std::make_unique<Run>(
        keyboard, screen, dir.path(),
        [this](const std::string& name) -> std::optional<std::string> {
          auto it = env.find(name);
          if (it == env.end()) return std::nullopt;
          return it->second;
        },
        std::move(args));
  }
  std::string file(const std::string& name) {
    run->rec.close_all();
    return ReadFile(dir / name);
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
  void put(const std::string& name, const std::string& text) const { WriteFile(dir / name, text); }

  ScratchDir dir;
  std::istringstream keyboard;
  std::ostringstream screen;
  std::map<std::string, std::string> env;
  std::unique_ptr<Run> run;
};

}  // namespace mcexam::testing
