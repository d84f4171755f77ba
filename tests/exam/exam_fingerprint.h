// The exam fingerprint: one 64-bit FNV-1a digest over everything that fixes the printed and
// graded exams of a 74-question bank for seeds 19999 and 9999. Shared by its test and the
// printing benchmark, which prints it so that a speed change can be shown to leave the
// output alone.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "exam/exam_printing.h"
#include "exam/question_bank.h"
#include "physics74_bank.h"
#include "tables/run.h"
#include "versions/random.h"
#include "versions/version_order.h"

namespace mcexam::fingerprint {

inline constexpr int kVersions = 3124;
inline constexpr int kIX = 19999;
inline constexpr int kIY = 9999;
// Versions whose listing is part of the digest.
inline constexpr int kListedVersions = 3;

// 64-bit FNV-1a over the bytes given, in order.
class Fnv1a {
 public:
  void add(std::string_view bytes) {
    for (unsigned char c : bytes) {
      h_ ^= c;
      h_ *= 0x100000001b3ull;
    }
  }
  // Four bytes, low byte first.
  void add(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                 static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
    add(std::string_view(b, 4));
  }
  // A section of its own: the name and the length go in before the bytes, so that no
  // shift of bytes between sections can give the same digest.
  void section(std::string_view name, std::string_view bytes) {
    add(name);
    add(static_cast<std::int32_t>(bytes.size()));
    add(bytes);
  }
  // A file as a section of its own, read in pieces.
  void file_section(std::string_view name, const std::filesystem::path& p) {
    add(name);
    add(static_cast<std::int32_t>(std::filesystem::file_size(p)));
    std::ifstream in(p, std::ios::binary);
    std::vector<char> piece(1 << 16);
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
      add(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

inline std::string HexDigest(std::uint64_t v) {
  char buf[19];
  std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(v));
  return buf;
}

inline std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The digest, computed in `dir` (an empty scratch directory; the files made there are
// removed again, the question bank and the message file excepted):
// 1. the question order and the option orders of versions 1 to 3124, as grading rebuilds
//    them;
// 2. the answer-key file of an exam job printing all 3124 versions;
// 3. the listing of an exam job printing the first three versions;
// 4. the listing of the job of step 2, all 3124 versions of it.
inline std::uint64_t ExamFingerprint(const std::filesystem::path& dir) {
  {
    std::ofstream bank(dir / "F.QUE", std::ios::binary);
    bank << Physics74Bank();
  }
  std::istringstream keyboard;
  std::ostringstream screen;
  Run run(keyboard, screen, dir, [](const std::string&) { return std::nullopt; });
  run.rec.open(3, "F.QUE", OpenStatus::Old, true);
  run.rec.open(11, "F.ANS", OpenStatus::Unknown, true);
  run.rec.open(12, "F.OUT", OpenStatus::Unknown, true);
  LoadQuestionBank(run, kQuestions);

  Fnv1a h;
  RanSet(run.rng, kIX, kIY);
  for (int v = 1; v <= kVersions; ++v) {
    MakeVersion(run.rng, run.tab, run.rec, run.ver, kQuestions, kVersions);
    for (int p = 1; p <= kQuestions; ++p) h.add(run.ver.QV(p));
    for (int q = 1; q <= kQuestions; ++q)
      for (int k = 1; k <= kOptions; ++k) h.add(run.ver.AV(k, q));
  }

  auto exam_job = [&](int versions) {
    run.rec.open(11, "F.ANS", OpenStatus::Unknown, true);
    run.rec.open(12, "F.OUT", OpenStatus::Unknown, true);
    RanSet(run.rng, kIX, kIY);
    run.tab.JMODE = JobMode::Exams;
    PrintExams(run, versions, kQuestions);
    run.rec.close(11);
    run.rec.close(12);
  };
  exam_job(kVersions);
  h.section("answer keys", FileBytes(dir / "F.ANS"));
  std::filesystem::rename(dir / "F.OUT", dir / "F-ALL.OUT");
  exam_job(kListedVersions);
  h.section("listing", FileBytes(dir / "F.OUT"));
  h.file_section("listing of every version", dir / "F-ALL.OUT");

  std::filesystem::remove(dir / "F.ANS");
  std::filesystem::remove(dir / "F.OUT");
  std::filesystem::remove(dir / "F-ALL.OUT");
  return h.value();
}

}  // namespace mcexam::fingerprint
