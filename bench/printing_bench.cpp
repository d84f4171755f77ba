// Printing every version of a full bank: 3124 exam versions of a 74-question bank on the
// listing, and beside it the time needed to write the very same records (listing and
// answer keys) to the same units straight through the record layer. The printing is
// expected to stay within twice the plain write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "SEXAM/exam_printing.h"
#include "SEXAM/question_bank.h"
#include "tables/run.h"
#include "records/records.h"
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

// A run with the bank loaded, writing its listing and answer keys into a scratch directory.
struct Setup {
  Setup() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mcexam-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    std::FILE* f = std::fopen((dir / "P.QUE").c_str(), "wb");
    std::string bank = MakeBank();
    std::fwrite(bank.data(), 1, bank.size(), f);
    std::fclose(f);
    run = std::make_unique<Run>(keyboard, screen, dir);
    run->rec.open(3, "P.QUE", OpenStatus::Old, true);
    open_outputs();
    LoadQuestionBank(*run, kQuestions);
  }
  ~Setup() {
    run.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void open_outputs() {
    run->rec.open(11, "P.ANS", OpenStatus::Unknown, true);
    run->rec.open(12, "P.OUT", OpenStatus::Unknown, true);
  }
  void close_outputs() {
    run->rec.close(11);
    run->rec.close(12);
  }
  void print_all() {
    open_outputs();
    RanSet(run->rng, 19999, 9999);
    run->tab.JMODE = 0;
    PrintExams(*run, kVersions, kQuestions);
    close_outputs();
  }
  std::vector<std::string> records(const char* name) {
    std::vector<std::string> out;
    std::FILE* f = std::fopen((dir / name).c_str(), "rb");
    std::string all;
    char buf[1 << 16];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) all.append(buf, n);
    std::fclose(f);
    for (std::size_t i = 0; i < all.size();) {
      std::size_t nl = all.find("\r\n", i);
      out.push_back(all.substr(i, nl - i));
      i = nl + 2;
    }
    return out;
  }
  std::uintmax_t bytes() const {
    return std::filesystem::file_size(dir / "P.OUT") + std::filesystem::file_size(dir / "P.ANS");
  }

  std::filesystem::path dir;
  std::istringstream keyboard;
  std::ostringstream screen;
  std::unique_ptr<Run> run;
};

Setup& Shared() {
  static Setup s;
  return s;
}

void BM_PrintAllVersions(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) s.print_all();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes()));
  state.counters["versions"] = kVersions;
}
BENCHMARK(BM_PrintAllVersions)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Writes the listing and key records as they are, interleaved roughly as printing
// interleaves them (a key with every version).
[[gnu::noinline]] void WriteRecords(Setup& s, const std::vector<std::string>& listing,
                                    const std::vector<std::string>& keys) {
  s.open_outputs();
  std::size_t k = 0;
  for (const std::string& r : listing) {
    s.run->rec.write_record(12, r);
    if (r == "\f" && k < keys.size()) s.run->rec.write_record(11, keys[k++]);
  }
  while (k < keys.size()) s.run->rec.write_record(11, keys[k++]);
  s.close_outputs();
}

// The same records, captured from one printing run, written to the same units again.
void BM_WriteTheSameRecords(benchmark::State& state) {
  Setup& s = Shared();
  s.print_all();
  std::vector<std::string> listing = s.records("P.OUT");
  std::vector<std::string> keys = s.records("P.ANS");
  std::uintmax_t bytes = s.bytes();
  for (auto _ : state) WriteRecords(s, listing, keys);
  if (s.bytes() != bytes) state.SkipWithError("the records written differ in size");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["records"] = static_cast<double>(listing.size() + keys.size());
}
BENCHMARK(BM_WriteTheSameRecords)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace mcexam
