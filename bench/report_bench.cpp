// The results report of a full class: 3124 sheets, one per version of a 74-question bank,
// marks varied from each version's key (the class of the grading benchmark). The grading
// run is made once, in-process through the driver, and writes the four CSV files; the
// report is timed on them in-process (reading the files, drawing, writing the PDF) beside
// the whole grading job, and as a whole process of mcexam-report.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "exam/physics74_bank.h"
#include "exam/question_bank.h"
#include "grading/grade_exports.h"
#include "grading/grading.h"
#include "grading/response_exports.h"
#include "grading/sheet_records.h"
#include "report/grading_results.h"
#include "report/report_document.h"
#include "report/report_tool.h"
#include "tables/run.h"
#include "versions/exam_codes.h"
#include "versions/random.h"
#include "versions/version_order.h"

namespace mcexam {
namespace {

using fingerprint::kQuestions;
constexpr int kSheets = 3124;

// A scratch directory with the bank, the answer sheets and, after Grade(), the grading
// run's files.
struct Class {
  Class() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mcexam-report-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    Write("P.QUE", fingerprint::Physics74Bank());
    Run run(keyboard, screen, dir);
    run.rec.open(3, "P.QUE", OpenStatus::Old, true);
    LoadQuestionBank(run, kQuestions);
    // One sheet per version: its correct marks, about one in four changed to another
    // option or left blank.
    std::string sheets;
    std::uint32_t h = 12345;
    RanSet(run.rng, 19999, 9999);
    Table<int, kMaxQuestions> correct;
    for (int v = 1; v <= kSheets; ++v) {
      MakeVersion(run.rng, run.tab, run.rec, run.ver, kQuestions, 1);
      CorrectMarks(run.tab, run.ver, kQuestions, correct);
      std::string marks;
      for (int j = 1; j <= kQuestions; ++j) {
        h = h * 1103515245u + 12345u;
        int m = j <= run.tab.NQE ? correct(j) : 0;
        if (j <= run.tab.NQE && (h >> 16) % 4 == 0) m = static_cast<int>((h >> 8) % 6);
        marks += static_cast<char>('0' + m);
      }
      int number = v, code = 0;
      ExamCode(number, code, 1);
      std::string name = "STUDENT " + std::string(1, static_cast<char>('A' + v % 26)) +
                         std::to_string(v * 7919 % 10000);
      sheets += testing::TextSheetRecord(name, std::to_string(100000000 + v),
                                         std::to_string(v % 3 + 1), " 1", std::to_string(code),
                                         marks) +
                "\r\n";
    }
    Write("P.TXT", sheets);
    Grade();
  }
  ~Class() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const char* name, const std::string& text) {
    std::FILE* f = std::fopen((dir / name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // The grading job as the driver runs it after the menu, every file of the job open; the
  // run is kept, its files closed.
  void Grade() {
    run = OpenRun();
    RunJob(*run);
    run->rec.close_all();
  }
  std::unique_ptr<Run> OpenRun() {
    auto run = std::make_unique<Run>(keyboard, screen, dir);
    Records& io = run->rec;
    io.open(3, "P.QUE", OpenStatus::Old, true);
    io.open(4, "P.TXT", OpenStatus::Old, true);
    io.open(7, "P.GRA", OpenStatus::Unknown, true);
    io.open(11, "P.ANS", OpenStatus::Unknown, true);
    io.open(12, "P.OUT", OpenStatus::Unknown, true);
    io.open(13, "GTEMP.GRA", OpenStatus::Unknown, true);
    std::filesystem::remove(dir / "PHYSICS.FIL");
    io.open(14, "PHYSICS.FIL", OpenStatus::Append, false);
    RunParams& p = run->par;
    p.IX = 19999;
    p.IY = 9999;
    p.NEXAM = kSheets;
    p.NQ = kQuestions;
    p.IANSF = 4;
    p.JOBNAM = "GRADE NUM";
    return run;
  }
  std::string Base() const { return (dir / "P").string(); }

  std::filesystem::path dir;
  std::istringstream keyboard;
  std::ostringstream screen;
  std::unique_ptr<Run> run;  // the last grading run
};

Class& Shared() {
  static Class c;
  return c;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The report in-process, as the tool makes it: the files read, the PDF drawn and written.
void Report(const Class& c) {
  std::ostringstream out, err;
  if (report::RunReportTool({c.Base()}, out, err) != 0) std::abort();
}

void BM_Report(benchmark::State& state) {
  Class& c = Shared();
  for (auto _ : state) Report(c);
  std::string pdf;
  int pages = 0;
  std::string error;
  report::RenderReport(report::ReadGradingResults(c.Base()), report::Paper::kLetter, pdf, pages,
                       error);
  state.counters["pages"] = pages;
  state.counters["pdf_kb"] = static_cast<double>(pdf.size()) / 1024;
}
BENCHMARK(BM_Report)->Unit(benchmark::kMillisecond);

// Reading the four files alone.
void BM_ReadResults(benchmark::State& state) {
  Class& c = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(report::ReadGradingResults(c.Base()));
}
BENCHMARK(BM_ReadResults)->Unit(benchmark::kMillisecond);

// The report beside the whole grading job that made its files (`grading_ms`), in turn so
// that both see the same load on the machine.
void BM_ReportAgainstGradingJob(benchmark::State& state) {
  Class& c = Shared();
  double report_s = 0, grading_s = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    c.Grade();
    grading_s += Seconds(t0);
    auto t1 = std::chrono::steady_clock::now();
    Report(c);
    double r = Seconds(t1);
    report_s += r;
    state.SetIterationTime(r);
  }
  state.counters["grading_ms"] = 1000.0 * grading_s / static_cast<double>(state.iterations());
  state.counters["ratio"] = report_s / grading_s;
}
BENCHMARK(BM_ReportAgainstGradingJob)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();

// What the report's files cost the grading run: the four CSV files written again from the
// graded class (their statistics included), and the item statistics alone.
void BM_GradeExports(benchmark::State& state) {
  Class& c = Shared();
  Run& run = *c.run;
  run.rec.open(7, "P.GRA", OpenStatus::Unknown, true);
  for (auto _ : state) WriteGradeExports(run.rec, run.tab, run.sheets, run.grade, kQuestions);
  run.rec.close_all();
}
BENCHMARK(BM_GradeExports)->Unit(benchmark::kMillisecond);

void BM_ItemStatistics(benchmark::State& state) {
  Class& c = Shared();
  for (auto _ : state)
    benchmark::DoNotOptimize(ItemStatisticsOf(c.run->tab, c.run->sheets, kQuestions));
}
BENCHMARK(BM_ItemStatistics)->Unit(benchmark::kMillisecond);

// mcexam-report as a whole process, from its start to its exit.
void BM_ReportProcess(benchmark::State& state) {
  Class& c = Shared();
  for (auto _ : state) {
    pid_t pid = ::fork();
    if (pid == 0) {
      if (!std::freopen("/dev/null", "w", stdout)) ::_exit(126);
      ::execl(MCEXAM_REPORT_BINARY, MCEXAM_REPORT_BINARY, c.Base().c_str(), nullptr);
      ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
      state.SkipWithError("mcexam-report failed");
  }
}
BENCHMARK(BM_ReportProcess)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mcexam
