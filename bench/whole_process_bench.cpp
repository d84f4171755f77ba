// The program as a user meets it: the mcexam binary started on the 74-question bank in a
// directory where a proof has been run, its keyboard and screen on files. In turn, in every
// repetition:
//   plain    a plain write of the bytes the exam run writes, in 64 KiB write() calls, to a
//            fresh file in the same directory (open and close included): what the exam run's
//            work needs;
//   exam     the exam run of 3124 versions (keyboard "6,EXAM\n10,3124\n\n"): the 100 MB
//            listing, the answer-key file, the menu and message files;
//   grading  the grading run right after it, on a text sheet file with one sheet per version
//            (keyboard "\n"): it replaces the 100 MB listing and runs both collusion checks
//            over the 4.9 million pairs;
//   pairs    the two collusion checks alone, in this process, on the same class.
// Each repetition reports its times in ms and the ratio exam / plain; the aggregates give the
// medians. Beside it, BM_GradingAfterTheListingReachedTheDisk times the grading run when the
// exam run's listing has been synced to the disk first, as a grading run some time after the
// exam run meets it. The targets: the exam run within 3 x the plain write, the grading run under 50 ms.
// The processes' CPU time and page faults come from wait4. Before each repetition the
// directory is set back to what the proof left and the disks are synced, untimed.
//
// With MCEXAM_BENCH_BINARY set to the path of another build of the program, that one is timed
// instead (the build before a change, say). With MCEXAM_BENCH_KEEP set to a path, the directory as the exam run expects it (the bank,
// what the proof left, and the sheet file as NAME.TXT.SHEETS) is copied there at the end,
// for profiling the two runs by hand.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "grading_class.h"

extern char** environ;

namespace mcexam {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
  if (!out.flush()) std::abort();
}

// Every file of `dir` with its content, the directory lock left out.
Files Contents(const fs::path& dir) {
  Files files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name != "MCEXAM.LCK") files[name] = ReadAll(e.path());
  }
  return files;
}

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// One process of the program, timed from its start to its end.
struct Process {
  int status = -1;
  double wall_ms = 0;
  double cpu_ms = 0;  // user and system time
  long minor_faults = 0;
};

// The program in `dir` on the bank P.QUE, its keyboard read from `keyboard`, its screen
// written to `screen`.
Process RunProgram(const fs::path& dir, const fs::path& keyboard, const fs::path& screen) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, keyboard.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  const char* chosen = std::getenv("MCEXAM_BENCH_BINARY");
  std::string program = chosen != nullptr && *chosen != '\0' ? chosen : MCEXAM_BINARY;
  char bank[] = "P.QUE";
  char* argv[] = {program.data(), bank, nullptr};
  Process p;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv, environ) != 0) std::abort();
  int raw = 0;
  struct rusage ru {};
  if (::wait4(pid, &raw, 0, &ru) != pid) std::abort();
  p.wall_ms = Ms(t0);
  posix_spawn_file_actions_destroy(&fa);
  if (WIFEXITED(raw)) p.status = WEXITSTATUS(raw);
  auto ms = [](const timeval& t) { return 1000.0 * t.tv_sec + t.tv_usec / 1000.0; };
  p.cpu_ms = ms(ru.ru_utime) + ms(ru.ru_stime);
  p.minor_faults = ru.ru_minflt;
  return p;
}

// The bytes in 64 KiB write() calls to a file that does not exist yet, open and close
// included.
void PlainWrite(const fs::path& p, const std::string& bytes) {
  constexpr std::size_t kPiece = 64 * 1024;
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) std::abort();
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    const ssize_t done = ::write(fd, bytes.data() + at, n);
    if (done <= 0) std::abort();
    at += static_cast<std::size_t>(done);
  }
  if (::close(fd) != 0) std::abort();
}

// The directory of the runs, with what the proof run left in it, the sheet file of the class
// and the bytes an exam run writes.
struct Directory {
  Directory() {
    std::string tmpl = (fs::temp_directory_path() / "mcexam-whole-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    top = tmpl;
    dir = top / "run";
    fs::create_directory(dir);
    WriteAll(top / "proof.keys", "\n");
    WriteAll(top / "exam.keys", "6,EXAM\n10,3124\n\n");
    WriteAll(top / "grading.keys", "\n");
    WriteAll(dir / "P.QUE", fingerprint::Physics74Bank());
    if (RunProgram(dir, top / "proof.keys", top / "screen").status != 0) std::abort();
    after_proof = Contents(dir);
    sheets = ReadAll(Shared().dir / "P.TXT");
    // What the exam run writes: every file it makes or changes.
    if (RunProgram(dir, top / "exam.keys", top / "screen").status != 0) std::abort();
    for (const auto& [name, text] : Contents(dir)) {
      auto old = after_proof.find(name);
      if (old == after_proof.end() || old->second != text) exam_bytes += text;
    }
  }
  ~Directory() {
    if (const char* keep = std::getenv("MCEXAM_BENCH_KEEP")) {
      std::error_code ec;
      fs::create_directories(keep, ec);
      Restore();
      WriteAll(dir / "P.TXT.SHEETS", sheets);
      for (const auto& e : fs::directory_iterator(dir))
        fs::copy(e.path(), fs::path(keep) / e.path().filename(),
                 fs::copy_options::overwrite_existing, ec);
    }
    std::error_code ec;
    fs::remove_all(top, ec);
  }
  // Back to what the proof left, written out to the disk.
  void Restore() {
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    for (const auto& [name, text] : after_proof) WriteAll(dir / name, text);
    ::sync();
  }

  fs::path top, dir;
  Files after_proof;
  std::string sheets;
  std::string exam_bytes;
};

void BM_WholeProcesses(benchmark::State& state) {
  Directory d;
  Graded g;  // the class read and graded in this process, for the pair loops alone
  double plain_ms = 0, exam_ms = 0, grading_ms = 0, pairs_ms = 0;
  double exam_cpu = 0, grading_cpu = 0, exam_faults = 0, grading_faults = 0;
  for (auto _ : state) {
    d.Restore();
    auto t0 = std::chrono::steady_clock::now();
    PlainWrite(d.dir / "W.OUT", d.exam_bytes);
    plain_ms += Ms(t0);
    fs::remove(d.dir / "W.OUT");

    Process exam = RunProgram(d.dir, d.top / "exam.keys", d.top / "screen");
    if (exam.status != 0) state.SkipWithError("the exam run failed");
    exam_ms += exam.wall_ms;
    exam_cpu += exam.cpu_ms;
    exam_faults += static_cast<double>(exam.minor_faults);
    state.SetIterationTime(exam.wall_ms / 1000.0);

    WriteAll(d.dir / "P.TXT", d.sheets);
    Process grading = RunProgram(d.dir, d.top / "grading.keys", d.top / "screen");
    if (grading.status != 0) state.SkipWithError("the grading run failed");
    grading_ms += grading.wall_ms;
    grading_cpu += grading.cpu_ms;
    grading_faults += static_cast<double>(grading.minor_faults);

    auto t1 = std::chrono::steady_clock::now();
    CheckMatchingMarks(g.read->rec, g.read->tab, g.read->sheets, g.read->grade,
                       [&] { return PairsOfOneSheet(g.read->rec); });
    CheckMatchingWrongAnswers(g.graded->rec, g.graded->tab, g.graded->sheets, g.graded->grade,
                              kQuestions);
    pairs_ms += Ms(t1);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["plain_ms"] = plain_ms / n;
  state.counters["exam_ms"] = exam_ms / n;
  state.counters["exam/plain"] = exam_ms / plain_ms;
  state.counters["grading_ms"] = grading_ms / n;
  state.counters["pairs_ms"] = pairs_ms / n;
  state.counters["exam_cpu_ms"] = exam_cpu / n;
  state.counters["grading_cpu_ms"] = grading_cpu / n;
  state.counters["exam_faults"] = exam_faults / n;
  state.counters["grading_faults"] = grading_faults / n;
  state.counters["MB"] = static_cast<double>(d.exam_bytes.size()) / 1e6;
}
BENCHMARK(BM_WholeProcesses)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(false);

// The grading run on a directory whose exam listing reached the disk before it started.
void BM_GradingAfterTheListingReachedTheDisk(benchmark::State& state) {
  Directory d;
  double grading_ms = 0;
  for (auto _ : state) {
    d.Restore();
    if (RunProgram(d.dir, d.top / "exam.keys", d.top / "screen").status != 0)
      state.SkipWithError("the exam run failed");
    WriteAll(d.dir / "P.TXT", d.sheets);
    ::sync();
    Process grading = RunProgram(d.dir, d.top / "grading.keys", d.top / "screen");
    if (grading.status != 0) state.SkipWithError("the grading run failed");
    grading_ms += grading.wall_ms;
    state.SetIterationTime(grading.wall_ms / 1000.0);
  }
  state.counters["grading_ms"] = grading_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GradingAfterTheListingReachedTheDisk)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);

}  // namespace
}  // namespace mcexam
