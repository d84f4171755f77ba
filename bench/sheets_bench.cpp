// The answer sheets of a full exam run: 3124 versions of a 74-question bank, each sheet with
// its own exam code. Timed in the process (drawing the PDF and the geometry file from a bank
// already loaded, and the bank check and load alone) and as a program, from the command line
// to both files written.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/pdf_reading.h"
#include "sheet_geometry/sheet_geometry.h"
#include "sheets/bank_summary.h"
#include "sheets/sheet_pdf.h"
#include "sheets/sheets_tool.h"
#include "versions/exam_codes.h"

namespace mcexam::sheets {
namespace {

constexpr int kVersions = 3124;
constexpr int kQuestions = 74;

// A bank of 74 plain questions, so that every answer row of the sheet is printed.
std::string Bank() {
  std::string bank = "PHYSICS 101 FINAL EXAMINATION, ALL SECTIONS\n";
  for (int q = 1; q <= kQuestions; ++q) {
    bank += "QQ QUESTION " + std::to_string(q) + "\n";
    bank += "AA 1 (1) ONE (2) TWO (3) THREE (4) FOUR (5) FIVE\n";
  }
  return bank;
}

// The bank and an answer-key file recording an exam run of all versions, in a scratch
// directory.
struct Fixture {
  Fixture() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "mcexam-sheets-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    std::ofstream(dir / "P.QUE", std::ios::binary) << Bank();
    char record[64];
    std::snprintf(record, sizeof record, "%7d%7d%7d%7d%7d%7d%7d%7d", 19999, 9999, kVersions,
                  kQuestions, 0, 0, 0, 4);
    std::ofstream(dir / "P.ANS", std::ios::binary) << record << "\r\nEXAM  NUM\r\n";
    for (int v = 1; v <= kVersions; ++v) {
      int n = v, code = 0;
      ExamCode(n, code, 1);
      print.codes.push_back(std::to_string(code));
    }
    print.title = "PHYSICS 101 FINAL EXAMINATION, ALL SECTIONS";
    print.answer_rows = kQuestions;
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  SheetPrint print;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// Drawing all sheets and writing the geometry file, in memory.
void BM_DrawSheets(benchmark::State& state) {
  Fixture& f = Shared();
  std::string pdf, error;
  for (auto _ : state) {
    if (!DrawSheets(f.print, pdf, error)) state.SkipWithError(error.c_str());
    std::string json =
        sheet_geometry::GeometryJson(f.print.paper, f.print.answer_rows, f.print.codes);
    benchmark::DoNotOptimize(json.data());
  }
  state.counters["sheets"] = kVersions;
  state.counters["PDF_MB"] = static_cast<double>(pdf.size()) / 1e6;
  state.counters["sheets/s"] = benchmark::Counter(static_cast<double>(kVersions),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DrawSheets)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The bank check and the loader on a private copy: what the tool does before it draws.
void BM_SummariseBank(benchmark::State& state) {
  std::string bank = Bank(), error;
  for (auto _ : state) {
    BankSummary s;
    if (!SummariseBank(bank, s, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(s.positions);
  }
}
BENCHMARK(BM_SummariseBank)->Unit(benchmark::kMillisecond);

// The whole program: mcexam-sheets P.QUE, one sheet per recorded version.
void BM_SheetsProgram(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    pdf::testing::CommandResult r =
        pdf::testing::RunCommand({MCEXAM_SHEETS_BINARY, "P.QUE"}, f.dir);
    if (r.status != 0) state.SkipWithError(r.err.c_str());
  }
  state.counters["PDF_MB"] =
      static_cast<double>(std::filesystem::file_size(f.dir / "P-SHEETS.pdf")) / 1e6;
  state.counters["JSON_MB"] =
      static_cast<double>(std::filesystem::file_size(f.dir / "P-SHEETS.json")) / 1e6;
}
BENCHMARK(BM_SheetsProgram)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace mcexam::sheets
