// Printing every version of a full bank: 3124 exam versions of a 74-question bank on the
// listing, timed side by side with the plain write of the same bytes (POSIX write(2) of
// 64 KiB buffers to files in the same directory, open and close included), wall clock.
// Printing is expected to stay within three times the plain write; the ratio benchmark
// reports the ratio and the exam fingerprint, which a speed change must leave alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The bank and the digest are those of the fingerprint test.
#include "../tests/exam/exam_fingerprint.h"
#include "exam/exam_printing.h"
#include "exam/question_bank.h"
#include "records/records.h"
#include "tables/run.h"
#include "versions/random.h"

namespace mcexam {
namespace {

constexpr int kVersions = fingerprint::kVersions;
constexpr int kQuestions = fingerprint::kQuestions;

std::string ReadAll(const std::filesystem::path& p) {
  std::string all;
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) std::abort();
  char buf[1 << 16];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) all.append(buf, n);
  std::fclose(f);
  return all;
}

// The bytes as the plain write writes them: open, write(2) in pieces of 64 KiB, close.
void PlainWrite(const std::filesystem::path& p, const std::string& bytes) {
  constexpr std::size_t kPiece = 64 * 1024;
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t n = std::min(kPiece, bytes.size() - at);
    ssize_t done = ::write(fd, bytes.data() + at, n);
    if (done <= 0) std::abort();
    at += static_cast<std::size_t>(done);
  }
  if (::close(fd) != 0) std::abort();
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A run with the bank loaded, writing its listing and answer keys into a scratch directory.
struct Setup {
  Setup() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mcexam-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    std::FILE* f = std::fopen((dir / "P.QUE").c_str(), "wb");
    std::string bank = fingerprint::Physics74Bank();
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
    RanSet(run->rng, fingerprint::kIX, fingerprint::kIY);
    run->tab.JMODE = JobMode::Exams;
    PrintExams(*run, kVersions, kQuestions);
    close_outputs();
  }
  // The listing and the answer keys of one printing run, as written.
  void capture() {
    if (!listing.empty()) return;
    print_all();
    listing = ReadAll(dir / "P.OUT");
    keys = ReadAll(dir / "P.ANS");
  }
  void plain_write() {
    PlainWrite(dir / "W.OUT", listing);
    PlainWrite(dir / "W.ANS", keys);
  }
  std::vector<std::string> records(const std::string& all) {
    std::vector<std::string> out;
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
  std::string listing, keys;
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
BENCHMARK(BM_PrintAllVersions)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The plain write of the bytes that printing writes.
void BM_PlainWriteOfTheSameBytes(benchmark::State& state) {
  Setup& s = Shared();
  s.capture();
  for (auto _ : state) s.plain_write();
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * (s.listing.size() + s.keys.size())));
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Printing and the plain write in turn, so that both see the same load on the machine. The
// time reported is that of printing; `ratio` is printing over the plain write, and the label
// carries the exam fingerprint of this build.
void BM_PrintingAgainstPlainWrite(benchmark::State& state) {
  Setup& s = Shared();
  s.capture();
  double printing = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    s.print_all();
    double p = Seconds(t0);
    auto t1 = std::chrono::steady_clock::now();
    s.plain_write();
    plain += Seconds(t1);
    printing += p;
    state.SetIterationTime(p);
  }
  state.counters["plain_ms"] = 1000.0 * plain / static_cast<double>(state.iterations());
  state.counters["ratio"] = printing / plain;
  std::filesystem::path fp = s.dir / "fingerprint";
  std::filesystem::create_directory(fp);
  state.SetLabel("fingerprint " + fingerprint::HexDigest(fingerprint::ExamFingerprint(fp)));
}
BENCHMARK(BM_PrintingAgainstPlainWrite)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0)
    ->UseManualTime();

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

// The same records written to the same units straight through the record layer: what
// printing costs beyond laying the pages out.
void BM_WriteTheSameRecords(benchmark::State& state) {
  Setup& s = Shared();
  s.capture();
  std::vector<std::string> listing = s.records(s.listing);
  std::vector<std::string> keys = s.records(s.keys);
  std::uintmax_t bytes = s.listing.size() + s.keys.size();
  for (auto _ : state) WriteRecords(s, listing, keys);
  if (s.bytes() != bytes) state.SkipWithError("the records written differ in size");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["records"] = static_cast<double>(listing.size() + keys.size());
}
BENCHMARK(BM_WriteTheSameRecords)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
}  // namespace mcexam
