// Reading a PDF back with poppler's pdftotext and pdfinfo, and running programs, for the
// tests of mcexam-pdf. Pages are read back from the words' boxes into lines of text, so
// that blank lines and columns are checked as they stand on the page.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "file_support.h"
#include "scratch_dir.h"

namespace mcexam::pdf::testing {

using mcexam::testing::ScratchDir;
using Lines = std::vector<std::string>;

using mcexam::testing::CrLf;
using mcexam::testing::ReadFile;
using mcexam::testing::WriteFile;

// The full path of a program found on PATH, if any.
inline std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::filesystem::path p = std::filesystem::path(dir.empty() ? "." : dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return std::nullopt;
}

// Whether pdftotext and pdfinfo can be run; the reason to skip when not.
inline std::optional<std::string> MissingPoppler() {
  for (const char* p : {"pdftotext", "pdfinfo"})
    if (!FindProgram(p)) return std::string(p) + " (poppler-utils) is not installed";
  return std::nullopt;
}

struct CommandResult {
  int status = -1;  // exit status, -1 when the program did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `argv` (the program by its full path) in `dir`, with the file `input` (or nothing)
// as its standard input. With `file_size_limit` above 0 the program cannot make a file
// larger than that: its writes beyond fail with EFBIG. With `output` its standard output goes
// there (a device such as /dev/full) instead of being captured.
inline CommandResult RunCommand(const std::vector<std::string>& argv,
                                const std::filesystem::path& dir = std::filesystem::current_path(),
                                const std::filesystem::path& input = "/dev/null",
                                rlim_t file_size_limit = 0,
                                const std::filesystem::path& output = {}) {
  ScratchDir capture;
  std::filesystem::path out = output.empty() ? capture / "out" : output, err = capture / "err";
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (auto& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  CommandResult r;
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd_in = ::open(input.c_str(), O_RDONLY);
    int fd_out = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);  // or a device
    int fd_err = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd_in < 0 || fd_out < 0 || fd_err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(fd_in, 0);
    ::dup2(fd_out, 1);
    ::dup2(fd_err, 2);
    if (file_size_limit > 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{file_size_limit, file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int raw = 0;
  if (pid > 0 && ::waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  if (output.empty()) r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

struct PageSize {
  double width = 0;
  double height = 0;
  bool operator==(const PageSize&) const = default;
};

// The page count and the size of every page, from pdfinfo.
struct PdfInfo {
  int pages = -1;
  std::vector<PageSize> sizes;
  std::string text;  // pdfinfo's report, for messages
};

inline PdfInfo ReadPdfInfo(const std::filesystem::path& pdf) {
  PdfInfo info;
  CommandResult r = RunCommand({*FindProgram("pdfinfo"), "-f", "1", "-l", "1000000", pdf.string()});
  info.text = r.out + r.err;
  if (r.status != 0) return info;
  // "Pages:          3" and, for every page, "Page    1 size: 612 x 792 pts (letter)".
  std::stringstream s(r.out);
  for (std::string line; std::getline(s, line);) {
    if (line.starts_with("Pages:")) info.pages = std::stoi(line.substr(6));
    std::size_t size = line.find(" size: ");
    if (line.starts_with("Page ") && size != std::string::npos) {
      std::stringstream dims(line.substr(size + 7));
      PageSize p;
      std::string x;
      dims >> p.width >> x >> p.height;
      info.sizes.push_back(p);
    }
  }
  return info;
}

// The text of every page, as pdftotext -layout extracts it for a reader.
inline std::vector<std::string> LayoutText(const std::filesystem::path& pdf) {
  CommandResult r = RunCommand({*FindProgram("pdftotext"), "-layout", pdf.string(), "-"});
  std::vector<std::string> pages;
  std::stringstream s(r.out);
  for (std::string page; std::getline(s, page, '\f');) pages.push_back(page);
  return pages;
}

// One page read back from the words' boxes.
struct ReadPage {
  Lines lines;                // from the first line with text to the last, "" for blank
  double top_baseline = NAN;  // baseline of the first line with text (y down from the top)
  bool inside = true;         // every word lies within the page, a quarter inch from its edges
};

struct ReadPdf {
  std::vector<ReadPage> pages;
  double pitch = 0;    // width of one column
  double leading = 0;  // distance of two lines (0 when no two lines follow each other)
  bool monospaced = true;
};

namespace detail {

inline std::string Unescape(std::string s) {
  static const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},    {"&gt;", ">"},
                                                                 {"&quot;", "\""}, {"&apos;", "'"},
                                                                 {"&#39;", "'"},   {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (std::size_t p; (p = s.find(from)) != std::string::npos;)
      s.replace(p, std::strlen(from), to);
  return s;
}

// The number in the attribute `name` of an element's line, such as xMin="54.000000".
inline double Attribute(const std::string& line, const std::string& name) {
  std::size_t at = line.find(" " + name + "=\"");
  return at == std::string::npos ? NAN : std::stod(line.substr(at + name.size() + 3));
}

inline int CodePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace detail

// Reads the words of every page with pdftotext -bbox and sets them back into lines and
// columns: the column pitch is the width of a character, the line distance the smallest
// distance of two baselines. Columns count from the leftmost character of the document.
inline ReadPdf ReadPages(const std::filesystem::path& pdf) {
  struct Word {
    double x, baseline;
    std::string text;
  };
  CommandResult r = RunCommand({*FindProgram("pdftotext"), "-bbox", pdf.string(), "-"});
  std::vector<std::vector<Word>> pages;
  ReadPdf out;
  double width = 0, height = 0, pitch_sum = 0;
  int chars = 0;
  std::stringstream s(r.out);
  for (std::string line; std::getline(s, line);) {
    line.erase(0, line.find_first_not_of(' '));
    if (line.starts_with("<page ")) {
      pages.emplace_back();
      out.pages.emplace_back();
      width = detail::Attribute(line, "width");
      height = detail::Attribute(line, "height");
    } else if (line.starts_with("<word ") && line.ends_with("</word>") && !pages.empty()) {
      double x0 = detail::Attribute(line, "xMin"), y0 = detail::Attribute(line, "yMin");
      double x1 = detail::Attribute(line, "xMax"), y1 = detail::Attribute(line, "yMax");
      std::size_t open = line.find('>') + 1;
      std::string text = detail::Unescape(line.substr(open, line.size() - 7 - open));
      // Courier's box reaches 0.629 em above the baseline and 0.157 em below it.
      double baseline = y0 + (y1 - y0) * 0.629 / 0.786;
      pages.back().push_back({x0, baseline, text});
      int n = detail::CodePoints(text);
      if (chars > 0 && std::abs((x1 - x0) / n - pitch_sum / chars) > 0.01) out.monospaced = false;
      pitch_sum += x1 - x0;
      chars += n;
      const double quarter_inch = 18;
      if (x0 < quarter_inch || x1 > width - quarter_inch || y0 < quarter_inch ||
          y1 > height - quarter_inch)
        out.pages.back().inside = false;
    }
  }
  if (chars == 0) return out;
  out.pitch = pitch_sum / chars;
  double left = INFINITY;
  for (const auto& p : pages) {
    std::vector<double> baselines;
    for (const Word& w : p) {
      left = std::min(left, w.x);
      baselines.push_back(w.baseline);
    }
    std::sort(baselines.begin(), baselines.end());
    for (std::size_t i = 1; i < baselines.size(); ++i) {
      double d = baselines[i] - baselines[i - 1];
      if (d > 0.5 && (out.leading == 0 || d < out.leading)) out.leading = d;
    }
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    ReadPage& page = out.pages[i];
    if (pages[i].empty()) continue;
    page.top_baseline = INFINITY;
    for (const Word& w : pages[i]) page.top_baseline = std::min(page.top_baseline, w.baseline);
    // Every character, by code points, in its cell of the line and column grid.
    std::vector<std::vector<std::string>> cells;
    for (const Word& w : pages[i]) {
      auto line = static_cast<std::size_t>(
          out.leading > 0 ? std::lround((w.baseline - page.top_baseline) / out.leading) : 0);
      auto column = static_cast<std::size_t>(std::lround((w.x - left) / out.pitch));
      if (cells.size() <= line) cells.resize(line + 1);
      for (std::size_t at = 0; at < w.text.size(); ++column) {
        std::size_t next = at + 1;
        while (next < w.text.size() && (static_cast<unsigned char>(w.text[next]) & 0xC0) == 0x80)
          ++next;
        if (cells[line].size() <= column) cells[line].resize(column + 1, " ");
        cells[line][column] = w.text.substr(at, next - at);
        at = next;
      }
    }
    for (const auto& l : cells) {
      std::string& text = page.lines.emplace_back();
      for (const std::string& c : l) text += c;
    }
  }
  return out;
}

}  // namespace mcexam::pdf::testing
