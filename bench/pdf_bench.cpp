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

#include "SEXAM/exam_printing.h"
#include "SEXAM/question_bank.h"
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

// A bank like a department's physics midterm: a three-card header, questions of one to
// three cards with formulas, options on the answer card or one per card, continuation
// questions and two types of alternative groups (as in the reference versions).
std::string MakeBank() {
  const std::vector<std::string> stems = {
      "A CAR STARTS FROM REST AND ACCELERATES UNIFORMLY TO 20 M/S IN 5.0 S.  WHAT",
      "A STONE IS THROWN STRAIGHT UP WITH AN INITIAL SPEED V//0 = 14.7 M/S.  HOW",
      "THE KINETIC ENERGY OF A BODY IS K = M V**2/2 .  BY WHAT FACTOR DOES K CHANGE",
      "A BLOCK OF MASS 2.0 KG RESTS ON A FRICTIONLESS HORIZONTAL TABLE.  A FORCE",
      "A SIMPLE PENDULUM OF LENGTH L HAS THE PERIOD T = 2 PI (L/G)**(1/2) .  IF L",
  };
  const std::vector<std::string> seconds = {
      "   IS THE MAGNITUDE OF ITS ACCELERATION IN METRES PER SECOND SQUARED?",
      "   HIGH ABOVE THE POINT OF RELEASE DOES IT RISE BEFORE IT FALLS BACK?",
      "   WHEN THE SPEED OF THE BODY IS TRIPLED AND ITS MASS STAYS THE SAME?",
  };
  std::string bank;
  auto card = [&bank](const std::string& c) { bank += c + "\n"; };
  card("                 PHYSICS 101            MIDTERM EXAMINATION");
  card("   MARK THE ONE BEST ANSWER TO EACH QUESTION ON THE ANSWER SHEET.  GRID YOUR");
  card("   NAME, STUDENT NUMBER AND THE FIVE-DIGIT EXAM CODE PRINTED ON THIS PAGE.");
  for (int q = 1; q <= kQuestions; ++q) {
    std::string marker = "QQ ";
    if (q == 10 || q == 13 || q == 16) marker = "RQ1";
    if (q == 30 || q == 40) marker = "RQ2";
    for (int c : {11, 14, 17, 31, 32, 41, 42, 50, 51, 60})
      if (q == c) marker = "CQ ";
    if (q % 9 == 0) card("%% QUESTION " + std::to_string(q) + " WAS REVISED FOR THIS TERM.");
    card(marker + " " + stems[static_cast<std::size_t>(q % 5)]);
    for (int extra = 0; extra < q % 3; ++extra)
      card(seconds[static_cast<std::size_t>((q + extra) % 3)]);
    std::string answer = std::to_string(1 + q % 5);
    switch (q % 4) {
      case 0:
        card("AA " + answer + " (1) 2.0 M/S**2  (2) 4.0 M/S**2  (3) 5.0 M/S**2  (4) 10 M/S**2");
        card("(5) 50 M/S**2");
        break;
      case 1:
        card("AA S " + answer);
        card("(1) IT POINTS TOWARD THE CENTRE OF THE CIRCLE AND HAS THE MAGNITUDE M V**2/R .");
        card("(2) IT POINTS ALONG THE VELOCITY, BECAUSE THE OBJECT KEEPS MOVING.");
        card("(3) IT IS ZERO, BECAUSE THE SPEED DOES NOT CHANGE.");
        card("(4) IT POINTS AWAY FROM THE CENTRE, AS THE CENTRIFUGAL FORCE DOES.");
        card("(5) IT IS TANGENT TO THE CIRCLE AND OPPOSITE TO THE VELOCITY.");
        break;
      case 2:
        card("AA " + answer +
             " (1) THE PERIOD DOUBLES.  (2) THE PERIOD INCREASES BY A FACTOR OF THE");
        card("SQUARE ROOT OF TWO.  (3) THE PERIOD STAYS THE SAME.  (4) THE PERIOD IS HALVED.");
        card("(5) THE PERIOD DECREASES BY A FACTOR OF THE SQUARE ROOT OF TWO.");
        break;
      default:
        card("AA " + answer + " (1) 1.5 M  (2) 7.5 M  (3) 11 M  (4) 15 M  (5) 22 M");
        break;
    }
  }
  return bank;
}

// The listing of all versions in a scratch directory, and the PDF beside it.
struct Listing {
  Listing() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "mcexam-pdf-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    std::ofstream(dir / "P.QUE", std::ios::binary) << MakeBank();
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
    run.tab.JMODE = 0;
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
