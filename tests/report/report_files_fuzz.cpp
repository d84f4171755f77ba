// Fuzz target of mcexam-report: the bytes are one of the four files of a grading run (the
// first byte chooses which, and the paper), the other three those of a small run; the files
// are read and, when they are accepted, the report is drawn in memory. A fault in the
// files must end in an InputError, never in a crash, a hang or an undefined figure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "report/csv_reader.h"
#include "report/grading_results.h"
#include "report/report_document.h"
#include "report_files.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::report;
  if (size == 0) return 0;
  static const char* const kEndings[] = {".CSV", "-ITEMS.CSV", "-RESPONSES.CSV", "-PAIRS.CSV"};
  auto run = testing::SmallRun();
  run[kEndings[data[0] % std::size(kEndings)]] =
      std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  mcexam::testing::ScratchDir dir;
  testing::WriteRun(dir.path(), "F", run);
  GradingResults g;
  try {
    g = ReadGradingResults((dir / "F").string());
  } catch (const InputError&) {
    return 0;
  }
  std::string pdf, error;
  int pages = 0;
  if (!RenderReport(g, data[0] & 4 ? Paper::kA4 : Paper::kLetter, pdf, pages, error)) std::abort();
  return 0;
}
