// Benchmark of the scan reader on a class of 3124 marked sheets scanned at 200 dpi into one
// PDF of image pages, as a document scanner makes it: poppler decoding the pages alone, then
// the whole reading (decode, registration, bubbles, decisions, records in page order) on one
// thread, on 2 and 4, and on one per core, and the program itself (build/mcexam-scan) on one
// per core. The PDF is made once (eight different sheets, each stored once and shown on every
// eighth page, so that the file stays small while every page is decoded in full) and kept in
// the temporary directory for later runs.
//
//   build/scan_bench                       the whole class (some 15 minutes on one core)
//   MCEXAM_SCAN_BENCH_PAGES=300 build/scan_bench      a shorter stack
//
// Targets: reading within twice the time of decoding alone on one thread; a speed-up of at
// least 0.7 x the number of cores with one thread per core. The load of the machine (from
// /proc/loadavg) is shown before every benchmark, as other work on the machine takes cores.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "file_support.h"
#include "scan/page_pool.h"
#include "scan/page_reader.h"
#include "scan/pdf_file.h"
#include "scan/scan_inputs.h"
#include "scan/scan_pdf.h"
#include "scan/sheet_drawing.h"

namespace {

using namespace mcexam::scan;
namespace fs = std::filesystem;

int Pages() {
  const char* n = std::getenv("MCEXAM_SCAN_BENCH_PAGES");
  int pages = n ? std::atoi(n) : 3124;
  return pages > 0 ? pages : 3124;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The stack of scans, made on first use.
const std::string& StackPdf() {
  static const std::string path = [] {
    fs::path dir = fs::temp_directory_path() / "mcexam-scan-bench";
    fs::create_directories(dir);
    fs::path pdf = dir / ("sheets-" + std::to_string(Pages()) + ".pdf");
    if (!fs::exists(pdf)) {
      std::fprintf(stderr, "making %s ...\n", pdf.c_str());
      std::vector<GreyImage> sheets;
      for (int i = 0; i < 8; ++i) {
        testing::Filling f;
        f.name = std::string("STUDENT ") + static_cast<char>('A' + i);
        f.student_number = "2004123" + std::to_string(10 + i);
        f.section_number = "1";
        f.section_code = "2";
        for (int q = 0; q < 50; ++q) f.answers += "12345"[(q * (i + 3) + i) % 5];
        GreyImage page = testing::DrawnSheet(200, f, {50, "21345"});
        // As a scanner leaves it: a little askew, grainy.
        page = testing::Grain(testing::Turn(page, 0.4 * (i - 4), 1, 0, 0, 246), 12, 100 + i);
        sheets.push_back(std::move(page));
      }
      std::string bytes = testing::ScannerPdf(sheets, 200, Pages(), 75);
      fs::path part = pdf;
      part += ".part";
      mcexam::testing::WriteFile(part, bytes);
      fs::rename(part, pdf);
    }
    return pdf.string();
  }();
  return path;
}

int Threads(const benchmark::State& state) {
  return state.range(0) > 0 ? static_cast<int>(state.range(0)) : DefaultThreads();
}

void Report(benchmark::State& state, std::size_t pages, int threads, const std::string& load) {
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.counters["threads"] = threads;
  state.SetLabel("load before: " + load);
}

// Poppler alone: every page rendered in grey at 200 dpi, each thread with its own document.
void BM_DecodeAlone(benchmark::State& state) {
  const std::string& pdf = StackPdf();
  const int threads = Threads(state);
  const std::string load = LoadAverage();
  std::size_t pages = 0;
  for (auto _ : state) {
    std::atomic<int> next{0};
    std::atomic<std::size_t> done{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&] {
        std::string error;
        std::unique_ptr<PdfFile> file = PdfFile::Open(pdf, error);
        if (!file) return;
        for (int p; (p = next++) < file->pages();) {
          PageImage page = file->Render(p, kPdfRenderDpi, {});
          benchmark::DoNotOptimize(page.image.pixels.data());
          ++done;
        }
      });
    for (std::thread& t : pool) t.join();
    pages = done;
  }
  Report(state, pages, threads, load);
}

// The reading as the program does it: pages on a pool of threads, results in page order.
void BM_Scan(benchmark::State& state) {
  const std::string& pdf = StackPdf();
  const int threads = Threads(state);
  const std::string load = LoadAverage();
  std::string error;
  std::optional<ScanInput> input = OpenScanInput(pdf, error);
  if (!input) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<ScanInput> inputs{*input};
  std::size_t sheets = 0;
  for (auto _ : state) {
    SharedImages images(inputs);
    std::vector<std::unique_ptr<PageSource>> sources;
    for (int t = 0; t < threads; ++t)
      sources.push_back(std::make_unique<PageSource>(inputs, images, PixelLimit()));
    sheets = 0;
    RunInOrder<std::string>(
        static_cast<std::size_t>(input->pages), threads,
        [&](std::size_t i, int worker) {
          bool failed = false;
          PageImage page =
              sources[static_cast<std::size_t>(worker)]->Decode(0, static_cast<int>(i), failed);
          return page.ok() ? ReadSheet(page.image).record : std::string();
        },
        [&](std::size_t, std::string&& record) {
          sheets += !record.empty();
          return true;
        });
  }
  if (sheets != static_cast<std::size_t>(input->pages)) state.SkipWithError("a page was not read");
  Report(state, sheets, threads, load);
}

// The program: build/mcexam-scan -o on the stack, one thread per core.
void BM_Program(benchmark::State& state) {
  const std::string& pdf = StackPdf();
  const int threads = Threads(state);
  const std::string load = LoadAverage();
  const fs::path out = fs::path(pdf).parent_path() / "CLASS.TXT";
  for (auto _ : state) {
    pid_t pid = ::fork();
    if (pid == 0) {
      std::string n = std::to_string(threads);
      ::execl(MCEXAM_SCAN_BINARY, MCEXAM_SCAN_BINARY, "-o", out.c_str(), "--threads", n.c_str(),
              pdf.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("mcexam-scan failed");
  }
  Report(state, static_cast<std::size_t>(Pages()), threads, load);
}

// Thread counts: 0 stands for one per core.
BENCHMARK(BM_DecodeAlone)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Scan)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Scan)->Arg(2)->Arg(4)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_DecodeAlone)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Program)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
