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

#include "SEXAM/exam_printing.h"
#include "SEXAM/question_bank.h"
#include "tables/run.h"
#include "versions/random.h"
#include "versions/version_order.h"

namespace mcexam::fingerprint {

inline constexpr int kVersions = 3124;
inline constexpr int kQuestions = 74;
inline constexpr int kIX = 19999;
inline constexpr int kIY = 9999;
// Versions whose listing is part of the digest.
inline constexpr int kListedVersions = 3;

// A bank like a department's physics midterm: a three-card header, questions of one to
// three cards with formulas, options on the answer card or one per card, comment cards,
// continuation questions 11 14 17 31 32 41 42 50 51 60 and two types of alternative groups
// (starting at 10, 13, 16 and at 30, 40), the structure of the 74-question test vectors.
inline std::string Physics74Bank() {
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
    MakeVersion(run, kQuestions, kVersions);
    for (int p = 1; p <= kQuestions; ++p) h.add(run.ver.QV(p));
    for (int q = 1; q <= kQuestions; ++q)
      for (int k = 1; k <= kOptions; ++k) h.add(run.ver.AV(k, q));
  }

  auto exam_job = [&](int versions) {
    run.rec.open(11, "F.ANS", OpenStatus::Unknown, true);
    run.rec.open(12, "F.OUT", OpenStatus::Unknown, true);
    RanSet(run.rng, kIX, kIY);
    run.tab.JMODE = 0;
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
