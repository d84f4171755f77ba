// Rendering the listing of a full exam run to PDF: 3124 versions of a 74-question bank
// (about 100 MB of listing), the bank being the one the printing benchmark prints. The
// listing is made once through mcexam_core; the renderer is timed on the file, from reading
// it to the written PDF, and beside it the page layout alone and the making of the listing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/exam/physics74_bank.h"
#include "exam/exam_printing.h"
#include "exam/question_bank.h"
#include "pdf/listing.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_tool.h"
#include "records/records.h"
#include "tables/run.h"
#include "versions/random.h"

namespace mcexam {
namespace {

constexpr int kVersions = 3124;
constexpr int kQuestions = 74;

// The listing of all versions in a scratch directory, and the PDF beside it.
struct Listing {
  Listing() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "mcexam-pdf-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    std::ofstream(dir / "P.QUE", std::ios::binary) << fingerprint::Physics74Bank();
    make();
  }
  ~Listing() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Prints every version onto P.OUT, as an exam job does.
  void make() {
    std::istringstream keyboard;
    std::ostringstream screen;
    Run run(keyboard, screen, dir);
    run.rec.open(3, "P.QUE", OpenStatus::Old, true);
    run.rec.open(11, "P.ANS", OpenStatus::Unknown, true);
    run.rec.open(12, "P.OUT", OpenStatus::Unknown, true);
    LoadQuestionBank(run, kQuestions);
    RanSet(run.rng, 19999, 9999);
    run.tab.JMODE = JobMode::Exams;
    PrintExams(run, kVersions, kQuestions);
    run.rec.close_all();
  }
  std::string out() const { return (dir / "P.OUT").string(); }
  std::string pdf() const { return (dir / "P.pdf").string(); }
  std::int64_t bytes() const {
    return static_cast<std::int64_t>(std::filesystem::file_size(out()));
  }

  std::filesystem::path dir;
};

Listing& Shared() {
  static Listing l;
  return l;
}

void BM_MakeListing(benchmark::State& state) {
  Listing& l = Shared();
  for (auto _ : state) l.make();
  state.SetBytesProcessed(state.iterations() * l.bytes());
  state.counters["MB"] = static_cast<double>(l.bytes()) / 1e6;
}
BENCHMARK(BM_MakeListing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole tool: read the listing, lay it out, draw and compress the PDF, write it.
void BM_RenderListingToPdf(benchmark::State& state) {
  Listing& l = Shared();
  std::ostringstream out, err;
  for (auto _ : state) {
    if (pdf::RunPdfTool({l.out(), l.pdf()}, out, err) != 0) state.SkipWithError(err.str().c_str());
  }
  state.SetBytesProcessed(state.iterations() * l.bytes());
  state.counters["PDF_MB"] = static_cast<double>(std::filesystem::file_size(l.pdf())) / 1e6;
}
BENCHMARK(BM_RenderListingToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Splitting the records and placing them on pages, both passes, the file already read.
void BM_LayOutPages(benchmark::State& state) {
  Listing& l = Shared();
  std::ifstream in(l.out(), std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t pages = 0;
  for (auto _ : state) {
    std::vector<std::string_view> records = pdf::SplitRecords(file);
    pdf::PageLayout measured = pdf::LayOutPages(records, pdf::kUnlimitedLines);
    pdf::PageGeometry g = pdf::GeometryFor(pdf::Paper::kLetter, measured.widest, measured.longest);
    pages = pdf::LayOutPages(records, g.lines).pages.size();
    benchmark::DoNotOptimize(pages);
  }
  state.SetBytesProcessed(state.iterations() * l.bytes());
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_LayOutPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace mcexam
