// Pieces the tests of mcexam-sheets share: small banks, an answer-key file with a run's
// parameters, and pages rendered in grey by poppler's pdftoppm to look at the marks.
#pragma once

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/pdf_reading.h"

namespace mcexam::sheets::testing {

using mcexam::pdf::testing::CommandResult;
using mcexam::pdf::testing::FindProgram;
using mcexam::pdf::testing::RunCommand;
using mcexam::testing::ReadFile;
using mcexam::testing::ScratchDir;
using mcexam::testing::WriteFile;

// A bank of three questions under a header whose first card is blank.
inline const std::string kBank =
    "\n"
    "        MECHANICS QUIZ      SECTION B\n"
    "   MARK ONE ANSWER PER QUESTION.\n"
    "QQ WHAT IS 2 + 2?\n"
    "AA 2 (1) 3 (2) 4 (3) 5 (4) 6 (5) 7\n"
    "QQ WHAT IS 3 X 3?\n"
    "AA 4 (1) 6 (2) 7 (3) 8 (4) 9 (5) 10\n"
    "%% A COMMENT CARD\n"
    "QQ WHAT IS 10 / 2?\n"
    "AA 1 (1) 5 (2) 4 (3) 3 (4) 2 (5) 1\n";

// Five questions, two groups of type 1 of which an exam takes one: four on each exam.
inline const std::string kGroupBank =
    "GROUPS\n"
    "QQ ONE\n"
    "AA 1 (1) A (2) B (3) C (4) D (5) E\n"
    "RQ1 TWO A\n"
    "AA 1 (1) A (2) B (3) C (4) D (5) E\n"
    "RQ1 TWO B\n"
    "AA 1 (1) A (2) B (3) C (4) D (5) E\n"
    "QQ THREE\n"
    "AA 1 (1) A (2) B (3) C (4) D (5) E\n"
    "QQ FOUR\n"
    "AA 1 (1) A (2) B (3) C (4) D (5) E\n";

// The second question lacks its fifth option.
inline const std::string kFaultyBank =
    "FAULTY\n"
    "QQ ONE\n"
    "AA 1 (1) A (2) B (3) C (4) D (5) E\n"
    "QQ TWO\n"
    "AA 1 (1) A (2) B (3) C (4) D\n";

// The run-parameter record as the driver writes it at the head of the answer-key file,
// followed by a line of the keys as an exam run leaves it.
inline std::string AnswerKeys(int nexam, int nq, const std::string& job) {
  char record[64];
  std::snprintf(record, sizeof record, "%7d%7d%7d%7d%7d%7d%7d%7d", 19999, 9999, nexam, nq, 0, 0, 0,
                4);
  return std::string(record) + "\r\n" + job + "\r\n EXAM  EXAM  CORRECT ANSWERS\r\n";
}

inline std::string Code(int version) {
  // Five base-5 digits, each plus one, the lowest in the ten-thousands place.
  std::string code;
  for (int k = 0, n = version; k < 5; ++k, n /= 5) code += static_cast<char>('1' + n % 5);
  return code;
}

// A page rendered in grey at `dpi`.
struct GreyPage {
  int width = 0;
  int height = 0;
  double dpi = 0;
  std::vector<unsigned char> pixels;

  int at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  // Mean grey (0 black, 255 white) over the rectangle of half-sizes hx, hy (points) around
  // the point (x, y) in page coordinates (points from the top-left corner).
  double Mean(double x, double y, double hx, double hy) const {
    double s = dpi / 72;
    int x0 = static_cast<int>(std::lround((x - hx) * s)),
        x1 = static_cast<int>(std::lround((x + hx) * s));
    int y0 = static_cast<int>(std::lround((y - hy) * s)),
        y1 = static_cast<int>(std::lround((y + hy) * s));
    double sum = 0;
    int n = 0;
    for (int py = y0; py <= y1; ++py)
      for (int px = x0; px <= x1; ++px, ++n) sum += at(px, py);
    return n ? sum / n : 255;
  }
};

// Page `page` (1-based) of the PDF through pdftoppm -gray; nullopt when it fails.
inline std::optional<GreyPage> RenderGrey(const std::filesystem::path& pdf, int page, int dpi) {
  ScratchDir dir;
  std::string n = std::to_string(page);
  CommandResult r = RunCommand({*FindProgram("pdftoppm"), "-gray", "-r", std::to_string(dpi), "-f",
                                n, "-l", n, "-singlefile", pdf.string(), (dir / "page").string()});
  if (r.status != 0) return std::nullopt;
  std::string data = ReadFile(dir / "page.pgm");
  std::istringstream in(data);
  std::string magic;
  GreyPage g;
  int maxval = 0;
  in >> magic >> g.width >> g.height >> maxval;
  in.get();
  if (magic != "P5" || maxval != 255 || g.width <= 0 || g.height <= 0) return std::nullopt;
  auto offset = static_cast<std::size_t>(in.tellg());
  if (data.size() < offset + static_cast<std::size_t>(g.width) * g.height) return std::nullopt;
  g.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(offset), data.end());
  g.dpi = dpi;
  return g;
}

// While it lives, temporary files of the process go to a directory of their own, so that a
// test sees whether the tool left any of its own behind (the tests' scratch directories go
// there as well).
class TemporaryDirectoryWatch {
 public:
  TemporaryDirectoryWatch() {
    if (const char* old = std::getenv("TMPDIR")) saved_ = old;
    ::setenv("TMPDIR", dir_.path().c_str(), 1);
  }
  ~TemporaryDirectoryWatch() {
    if (saved_) {
      ::setenv("TMPDIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  bool clean() const {
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      if (e.path().filename().string().starts_with("mcexam-sheets")) return false;
    return true;
  }

 private:
  ScratchDir dir_;
  std::optional<std::string> saved_;
};

inline std::optional<std::string> MissingPopplerTools() {
  for (const char* p : {"pdftotext", "pdfinfo", "pdftoppm"})
    if (!FindProgram(p)) return std::string(p) + " (poppler-utils) is not installed";
  return std::nullopt;
}

}  // namespace mcexam::sheets::testing
