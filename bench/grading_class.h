// The class of the grading benchmarks: a scratch directory with the 74-question bank and a
// text answer-sheet file of 3124 sheets, one per version, marks varied from each version's
// key; a run opened on it as the menu hands a grading job over; and the states in which the
// grading pass runs its collusion checks.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "../tests/exam/physics74_bank.h"
#include "../tests/grading/sheet_records.h"
#include "exam/question_bank.h"
#include "grading/collusion.h"
#include "grading/grading.h"
#include "tables/run.h"
#include "versions/exam_codes.h"
#include "versions/random.h"
#include "versions/version_order.h"

namespace mcexam {
namespace {

using fingerprint::kQuestions;
constexpr int kSheets = 3124;

// A scratch directory holding the bank and the answer-sheet file of the class.
struct Class {
  Class() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mcexam-grade-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    Write("P.QUE", fingerprint::Physics74Bank());
    Run run(keyboard, screen, dir);
    run.rec.open(3, "P.QUE", OpenStatus::Old, true);
    LoadQuestionBank(run, kQuestions);
    NQE = run.tab.NQE;
    // One sheet per version: the version's correct marks, about one in four changed to
    // another option or left blank, so that scores spread out.
    std::string sheets;
    std::uint32_t h = 12345;
    RanSet(run.rng, 19999, 9999);
    Table<int, kMaxQuestions> correct;
    for (int v = 1; v <= kSheets; ++v) {
      MakeVersion(run.rng, run.tab, run.rec, run.ver, kQuestions, 1);
      CorrectMarks(run.tab, run.ver, kQuestions, correct);
      std::string marks;
      for (int j = 1; j <= kQuestions; ++j) {
        h = h * 1103515245u + 12345u;
        int m = j <= NQE ? correct(j) : 0;
        if (j <= NQE && (h >> 16) % 4 == 0) m = static_cast<int>((h >> 8) % 6);
        marks += static_cast<char>('0' + m);
      }
      int number = v;
      int code = 0;
      ExamCode(number, code, 1);
      std::string name = "STUDENT " + std::string(1, static_cast<char>('A' + v % 26)) +
                         std::to_string(v * 7919 % 10000);
      sheets += testing::TextSheetRecord(name, std::to_string(100000000 + v),
                                         std::to_string(v % 3 + 1), " 1", std::to_string(code),
                                         marks) +
                "\r\n";
    }
    Write("P.TXT", sheets);
  }
  ~Class() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const char* name, const std::string& text) {
    std::FILE* f = std::fopen((dir / name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // A run as the menu hands a grading job over: every file of the job open.
  std::unique_ptr<Run> OpenRun() {
    auto run = std::make_unique<Run>(keyboard, screen, dir);
    Records& io = run->rec;
    io.open(3, "P.QUE", OpenStatus::Old, true);
    io.open(4, "P.TXT", OpenStatus::Old, true);
    io.open(7, "P.GRA", OpenStatus::Unknown, true);
    io.open(11, "P.ANS", OpenStatus::Unknown, true);
    io.open(12, "P.OUT", OpenStatus::Unknown, true);
    io.open(13, "GTEMP.GRA", OpenStatus::Unknown, true);
    std::filesystem::remove(dir / "PHYSICS.FIL");
    io.open(14, "PHYSICS.FIL", OpenStatus::Append, false);
    RunParams& p = run->par;
    p.IX = 19999;
    p.IY = 9999;
    p.NEXAM = kSheets;
    p.NQ = kQuestions;
    p.IANSF = 4;
    p.JOBNAM = "GRADE NUM";
    return run;
  }

  std::filesystem::path dir;
  std::istringstream keyboard;
  std::ostringstream screen;
  int NQE = 0;
};

inline Class& Shared() {
  static Class c;
  return c;
}

// A class read, and the same class read and graded: the states in which the grading pass
// runs its two collusion checks.
struct Graded {
  Graded() : read(Shared().OpenRun()), graded(Shared().OpenRun()) {
    LoadQuestionBank(*read, kQuestions);
    RCDCHK(read->rec, read->tab, read->sheets, kSheets, kQuestions, 4);
    LoadQuestionBank(*graded, kQuestions);
    RCDCHK(graded->rec, graded->tab, graded->sheets, kSheets, kQuestions, 4);
    RanSet(graded->rng, 19999, 9999);
    CheckMatchingMarks(graded->rec, graded->tab, graded->sheets, graded->grade,
                       [&] { return PairsOfOneSheet(graded->rec); });
    GradeSheets(graded->rec, graded->rng, graded->tab, graded->ver, graded->sheets, graded->grade,
                kSheets, kQuestions);
  }
  std::unique_ptr<Run> read, graded;
};

}  // namespace
}  // namespace mcexam
