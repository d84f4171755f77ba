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
#include "grading/grade_exports.h"
#include "grading/response_exports.h"
#include "grading_class.h"
#include "report/grading_results.h"
#include "report/report_document.h"
#include "report/report_tool.h"

namespace mcexam {
namespace {

// The class of the grading benchmarks, graded once through the driver: the grading run's
// files are in its directory and the run is kept, its files closed.
struct GradedClass {
  GradedClass() { Grade(); }
  void Grade() {
    run = Shared().OpenRun();
    RunJob(*run);
    run->rec.close_all();
  }
  std::string Base() const { return (Shared().dir / "P").string(); }
  std::unique_ptr<Run> run;  // the last grading run
};

GradedClass& Graded() {
  static GradedClass c;
  return c;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The report in-process, as the tool makes it: the files read, the PDF drawn and written.
void Report(const GradedClass& c) {
  std::ostringstream out, err;
  if (report::RunReportTool({c.Base()}, out, err) != 0) std::abort();
}

void BM_Report(benchmark::State& state) {
  GradedClass& c = Graded();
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
  GradedClass& c = Graded();
  for (auto _ : state) benchmark::DoNotOptimize(report::ReadGradingResults(c.Base()));
}
BENCHMARK(BM_ReadResults)->Unit(benchmark::kMillisecond);

// The report beside the whole grading job that made its files (`grading_ms`), in turn so
// that both see the same load on the machine.
void BM_ReportAgainstGradingJob(benchmark::State& state) {
  GradedClass& c = Graded();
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
  GradedClass& c = Graded();
  Run& run = *c.run;
  run.rec.open(7, "P.GRA", OpenStatus::Unknown, true);
  for (auto _ : state) WriteGradeExports(run.rec, run.tab, run.sheets, run.grade, kQuestions);
  run.rec.close_all();
}
BENCHMARK(BM_GradeExports)->Unit(benchmark::kMillisecond);

void BM_ItemStatistics(benchmark::State& state) {
  GradedClass& c = Graded();
  for (auto _ : state)
    benchmark::DoNotOptimize(ItemStatisticsOf(c.run->tab, c.run->sheets, kQuestions));
}
BENCHMARK(BM_ItemStatistics)->Unit(benchmark::kMillisecond);

// mcexam-report as a whole process, from its start to its exit.
void BM_ReportProcess(benchmark::State& state) {
  GradedClass& c = Graded();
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
