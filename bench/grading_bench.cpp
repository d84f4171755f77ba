// Grading a full class: 3124 sheets, one per version of a 74-question bank, marks varied
// from each version's key. Side by side: regenerating the 3124 versions alone, the reading
// and grading passes with the score lists, the two collusion checks over all 4.9 million
// pairs, a bare loop that only counts equal marks over all pairs, and the whole grading job.
#include <benchmark/benchmark.h>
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
#include "grading/score_lists.h"
#include "grading_class.h"

namespace mcexam {
namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// `measured` and its `baseline` in turn, so that both see the same load on the machine:
// `set_up` runs before each pair untimed. The time reported is that of `measured`; the
// counter `baseline_name` holds the baseline's time and `ratio` the first over the second.
template <class SetUp, class Measured, class Baseline>
void InTurn(benchmark::State& state, SetUp set_up, Measured measured, Baseline baseline,
            const char* baseline_name) {
  double measured_s = 0, baseline_s = 0;
  for (auto _ : state) {
    set_up();
    auto t0 = std::chrono::steady_clock::now();
    baseline();
    baseline_s += Seconds(t0);
    auto t1 = std::chrono::steady_clock::now();
    measured();
    double m = Seconds(t1);
    measured_s += m;
    state.SetIterationTime(m);
  }
  state.counters[baseline_name] = 1000.0 * baseline_s / static_cast<double>(state.iterations());
  state.counters["ratio"] = measured_s / baseline_s;
}

// The 3124 versions regenerated, nothing else.
void Regenerate(Run& run) {
  RanSet(run.rng, 19999, 9999);
  for (int v = 1; v <= kSheets; ++v) {
    MakeVersion(run.rng, run.tab, run.rec, run.ver, kQuestions, 1);
    benchmark::DoNotOptimize(run.ver);
  }
}

// The reading pass and the grading pass up to the histogram: every sheet read, ordered and
// listed, every version regenerated, every sheet scored, both score lists and the histogram.
void ReadAndGrade(Run& run) {
  RCDCHK(run.rec, run.tab, run.sheets, kSheets, kQuestions, 4);
  RanSet(run.rng, 19999, 9999);
  GradeSheets(run.rec, run.rng, run.tab, run.ver, run.sheets, run.grade, kSheets, kQuestions);
  WriteScoreLists(run.rec, run.tab, run.sheets, run.grade, kQuestions);
  WriteHistogram(run.rec, run.sheets, run.grade, kQuestions);
  run.rec.close_all();
}

void BM_RegenerateVersions(benchmark::State& state) {
  Class& c = Shared();
  auto run = c.OpenRun();
  LoadQuestionBank(*run, kQuestions);
  for (auto _ : state) Regenerate(*run);
  state.counters["versions"] = kSheets;
}
BENCHMARK(BM_RegenerateVersions)->Unit(benchmark::kMillisecond);

void BM_ReadAndGrade(benchmark::State& state) {
  Class& c = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    auto run = c.OpenRun();
    LoadQuestionBank(*run, kQuestions);
    state.ResumeTiming();
    ReadAndGrade(*run);
    if (run->grade.NGR != kSheets) state.SkipWithError("not every sheet was graded");
  }
}
BENCHMARK(BM_ReadAndGrade)->Unit(benchmark::kMillisecond);

// Reading and grading beside the regeneration of the versions alone (`regenerate_ms`).
void BM_ReadAndGradeAgainstRegeneration(benchmark::State& state) {
  Class& c = Shared();
  std::unique_ptr<Run> run;
  InTurn(
      state,
      [&] {
        run = c.OpenRun();
        LoadQuestionBank(*run, kQuestions);
      },
      [&] { ReadAndGrade(*run); }, [&] { Regenerate(*run); }, "regenerate_ms");
}
BENCHMARK(BM_ReadAndGradeAgainstRegeneration)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseManualTime();

void BM_CollusionChecks(benchmark::State& state) {
  Graded g;
  for (auto _ : state) {
    CheckMatchingMarks(g.read->rec, g.read->tab, g.read->sheets, g.read->grade,
                       [&] { return PairsOfOneSheet(g.read->rec); });
    CheckMatchingWrongAnswers(g.graded->rec, g.graded->tab, g.graded->sheets, g.graded->grade,
                              kQuestions);
  }
  state.counters["pairs"] = g.read->grade.NPAIR;
}
BENCHMARK(BM_CollusionChecks)->Unit(benchmark::kMillisecond);

void BM_CheckOnMarks(benchmark::State& state) {
  Graded g;
  for (auto _ : state)
    CheckMatchingMarks(g.read->rec, g.read->tab, g.read->sheets, g.read->grade,
                       [&] { return PairsOfOneSheet(g.read->rec); });
}
BENCHMARK(BM_CheckOnMarks)->Unit(benchmark::kMillisecond);

void BM_CheckOnWrongAnswers(benchmark::State& state) {
  Graded g;
  for (auto _ : state)
    CheckMatchingWrongAnswers(g.graded->rec, g.graded->tab, g.graded->sheets, g.graded->grade,
                              kQuestions);
}
BENCHMARK(BM_CheckOnWrongAnswers)->Unit(benchmark::kMillisecond);

// The bare loop: the marks of every sheet as bytes, equal marks counted for every pair.
long long BareEqualMarks(const Graded& g) {
  const SheetTable& s = g.read->sheets;
  const int NQE = g.read->tab.NQE;
  static std::vector<std::uint8_t> rows;
  if (rows.empty()) {
    rows.resize(static_cast<std::size_t>(s.NSTUD) * NQE);
    for (int r = 1; r <= s.NSTUD; ++r)
      for (int k = 1; k <= NQE; ++k)
        rows[static_cast<std::size_t>(r - 1) * NQE + (k - 1)] =
            static_cast<std::uint8_t>(k % 2 ? s.ANS((k + 1) / 2, r) / 10 : s.ANS(k / 2, r) % 10);
  }
  long long total = 0;
  for (int i = 0; i < s.NSTUD; ++i) {
    const std::uint8_t* a = &rows[static_cast<std::size_t>(i) * NQE];
    for (int j = i + 1; j < s.NSTUD; ++j) {
      const std::uint8_t* b = &rows[static_cast<std::size_t>(j) * NQE];
      int n = 0;
      for (int k = 0; k < NQE; ++k) n += a[k] == b[k];
      total += n;
    }
  }
  return total;
}

void BM_BareEqualMarksOverAllPairs(benchmark::State& state) {
  Graded g;
  for (auto _ : state) benchmark::DoNotOptimize(BareEqualMarks(g));
}
BENCHMARK(BM_BareEqualMarksOverAllPairs)->Unit(benchmark::kMillisecond);

// The two collusion checks beside the bare loop over all pairs (`bare_ms`).
void BM_CollusionChecksAgainstBareLoop(benchmark::State& state) {
  Graded g;
  InTurn(
      state, [] {},
      [&] {
        CheckMatchingMarks(g.read->rec, g.read->tab, g.read->sheets, g.read->grade,
                           [&] { return PairsOfOneSheet(g.read->rec); });
        CheckMatchingWrongAnswers(g.graded->rec, g.graded->tab, g.graded->sheets, g.graded->grade,
                                  kQuestions);
      },
      [&] { benchmark::DoNotOptimize(BareEqualMarks(g)); }, "bare_ms");
}
BENCHMARK(BM_CollusionChecksAgainstBareLoop)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseManualTime();

// The whole grading job as the driver runs it after the menu: the master copy, the reading
// pass, the scoring rule, reseeding, and the grading pass with every statistic.
void BM_WholeGradingJob(benchmark::State& state) {
  Class& c = Shared();
  for (auto _ : state) {
    auto run = c.OpenRun();
    RunJob(*run);
    run->rec.close_all();
  }
}
BENCHMARK(BM_WholeGradingJob)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mcexam
