// Generating every exam version of a full bank: RanSet, then 3124 versions of a
// 74-question bank with continuation questions and two group types (one question order
// and 74 option orders per version, 6 x 74 draws each: about 1.4 million draws).
#include <benchmark/benchmark.h>

#include <sstream>

#include "tables/run.h"
#include "versions/random.h"
#include "versions/version_order.h"

namespace mcexam {
namespace {

// The bank of the reference versions: continuation questions 11 14 17 31 32 41 42 50 51
// 60; type 1 groups at 10, 13, 16 (one follower each); type 2 groups at 30, 40 (two each).
void SetBank(ExamTables& t) {
  const int continuation[] = {11, 14, 17, 31, 32, 41, 42, 50, 51, 60};
  t.NCQ = 10;
  for (int i = 1; i <= t.NCQ; ++i) t.ICQ(i) = continuation[i - 1];
  t.NTYPE = 2;
  t.IRQM(1) = 3;
  t.IRCQ(1) = 1;
  t.IRQ(1, 1) = 10;
  t.IRQ(2, 1) = 13;
  t.IRQ(3, 1) = 16;
  t.IRQM(2) = 2;
  t.IRCQ(2) = 2;
  t.IRQ(1, 2) = 30;
  t.IRQ(2, 2) = 40;
  t.NQE = 67;
}

void BM_AllVersionsOf74Questions(benchmark::State& state) {
  std::istringstream keyboard;
  std::ostringstream screen;
  Run run(keyboard, screen);
  SetBank(run.tab);
  constexpr int kVersions = 3124;
  for (auto _ : state) {
    RanSet(run.rng, 19999, 9999);
    for (int v = 1; v <= kVersions; ++v) {
      MakeVersion(run.rng, run.tab, run.rec, run.ver, 74, kVersions);
      benchmark::DoNotOptimize(run.ver);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVersions);
  state.counters["draws"] = kVersions * 6 * 74;
}
BENCHMARK(BM_AllVersionsOf74Questions)->Unit(benchmark::kMillisecond);

void BM_RanNext(benchmark::State& state) {
  RandomState g;
  RanSet(g, 19999, 9999);
  for (auto _ : state) benchmark::DoNotOptimize(RanNext(g));
}
BENCHMARK(BM_RanNext);

}  // namespace
}  // namespace mcexam
