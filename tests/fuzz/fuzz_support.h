// Shared pieces of the fuzz targets: the fixed files of a small class (bank, answer-sheet
// files, the record of an exam run) and whole runs of the program in a scratch directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bounded_screen.h"
#include "driver/run_driver.h"
#include "grading/sheet_records.h"
#include "scratch_dir.h"
#include "tables/run.h"
#include "test_support.h"

namespace mcexam::fuzz {

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Text that may name files (a menu file, the keyboard) keeps every name inside the scratch
// directory: each "/" becomes "_", so no name is absolute or climbs out of the directory.
inline std::string Confined(std::string text) {
  for (char& c : text)
    if (c == '/') c = '_';
  return text;
}

// An 8-question bank with a weight card, a key-0 question and its continuation, a key-7
// question, options one per line and two alternative groups of type 1: NQE = 7.
inline const char* const kBank =
    "                 PHYSICS 102            FUZZ QUIZ\n"
    "   MARK THE ONE BEST ANSWER TO EACH QUESTION.\n"
    "QQ WHAT IS THE SI UNIT OF ENERGY?\n"
    "AA 2 (1) NEWTON  (2) JOULE  (3) WATT  (4) PASCAL  (5) VOLT\n"
    "%% THE NEXT QUESTION COUNTS TWO AND A HALF TIMES.\n"
    "WWQ 2.5\n"
    "QQ WHICH OF THESE QUANTITIES IS A VECTOR?\n"
    "AA 0 (1) MASS  (2) TIME  (3) ENERGY  (4) TEMPERATURE  (5) CHARGE\n"
    "CQ IN WHICH UNIT IS THE FOURTH QUANTITY OF THE PREVIOUS QUESTION MEASURED?\n"
    "AA 4 (1) METRE  (2) SECOND  (3) KILOGRAM  (4) KELVIN  (5) AMPERE\n"
    "QQ HOW MANY SIGNIFICANT FIGURES DOES THE NUMBER 0.0 HAVE?\n"
    "AA 7 (1) NONE  (2) ONE  (3) TWO  (4) THREE  (5) FOUR\n"
    "RQ1 A BALL IS THROWN STRAIGHT UP.  AT THE TOP OF ITS PATH ITS SPEED IS\n"
    "AA S 1\n"
    "(1) ZERO\n"
    "(2) AT ITS LARGEST\n"
    "(3) 9.8 M/S\n"
    "(4) HALF THE START SPEED\n"
    "(5) NOT DEFINED\n"
    "RQ1 A STONE IS DROPPED FROM REST.  AFTER 2.0 S ITS SPEED IS ABOUT\n"
    "AA 3 (1) 5 M/S  (2) 10 M/S  (3) 20 M/S  (4) 40 M/S  (5) 80 M/S\n"
    "QQ A CART MOVES AT CONSTANT VELOCITY ON A LEVEL TRACK.  WHICH STATEMENT ABOUT\n"
    "   THE FORCES ON THE CART IS TRUE?  F = M A**2 AND V//0 = 0\n"
    "AA 1 (1) THEY ADD UP TO ZERO  (2) THERE ARE NONE  (3) THE PUSH WINS\n"
    "(4) ONLY GRAVITY ACTS  (5) FRICTION WINS\n"
    "QQ WHAT IS 2**10 ?\n"
    "AA 4 (1) 100  (2) 512  (3) 1000  (4) 1024  (5) 2048\n";
inline constexpr int kBankQuestions = 8;

// One sheet of the text layout, with its line end: name, student number, section, section
// code, exam code and the marks (one digit each).
inline std::string TextSheet(const std::string& name, const std::string& id,
                             const std::string& section, const std::string& code,
                             const std::string& exam_code, const std::string& marks) {
  return testing::TextSheetRecord(name, id, section, code, exam_code, marks) + "\n";
}

// One raw reader record: student number in columns 25-33, name 37-50, section number 57-62,
// section code 63-64, then (from column 69) the marks and the exam code in 144-148.
inline std::string ReaderRecord(const std::string& id, const std::string& name,
                                const std::string& section, const std::string& code,
                                const std::string& exam_code, const std::string& marks) {
  std::string first = testing::Pad("READER 7 SHEET", 24) + testing::Pad(id, 9) + "   " +
                      testing::Pad(name, 14) + "      " + testing::Pad(section, 6) +
                      testing::Pad(code, 2);
  std::string second = testing::Pad(marks, 74) + " " + testing::Pad(exam_code, 5);
  return testing::Pad(first, 68) + second + "\n";
}

// Codes of versions 1 to 4: 21111, 31111, 41111, 51111.
inline std::string ClassTextSheets() {
  return TextSheet("WALKER ANNE", "100200301", "1", " 1", "21111", "2041135") +
         TextSheet("BROWN TOM", "100200302", "2", "15", "31111", "2141?35") +
         TextSheet("LEE ANN", "1002 0303", "1", " 1", "41111", "3 41 25") +
         TextSheet("CHEN WEI", "42", "2", "15", "51111", "9941135");
}

inline std::string OneTextSheet() {
  return TextSheet("NGUYEN LINH", "100200309", "1", " 1", "21111", "2041135");
}

inline std::string ClassReaderRecords() {
  return ReaderRecord("100200301", "WALKER ANNE", "1", " 1", "21111", "2041135") +
         ReaderRecord("100200302", "BROWN TOM", "2", "15", "31111", "214*135") +
         ReaderRecord("100200303", "LEE ANN", "1", " 1", "41111", "3 41 25");
}

// The run-parameter record of an exam run of `nexam` versions with the default seeds: the
// next menu proposes grading with these seeds and this many versions.
inline std::string ExamRecord(int nexam) {
  char head[80];
  std::snprintf(head, sizeof head, "%7d%7d%7d%7d%7d%7d%7d%7d\r\n", 19999, 9999, nexam,
                kBankQuestions, 0, 0, 0, 4);
  return std::string(head) + "EXAM  NUM\r\n";
}

// A menu file whose item 6 names the run type `job`, the other items as proposed for P.
inline std::string MenuFile(const std::string& job, const std::string& item10 = "1") {
  return "P.QUE\nP.ANS\nP.OUT\nP.SAN\nP.GRA\n" + job + "\nNUMBER RIGHT\nNO\n19999:9999\n" + item10 +
         "\nSINGLE\n\n";
}

// A whole run of the program in a scratch directory: the keyboard is the given text and
// the screen takes a bounded amount, so a dialogue that never ends shows as a fault.
struct WholeRun : testing::BoundedRun {
  explicit WholeRun(const std::string& keyboard_text,
                    std::vector<std::string> args = {"mcexam", "P.QUE"})
      : BoundedRun(keyboard_text, std::move(args), ScreenLimit(keyboard_text)) {}

  // Runs the program to its end. A screen that overflowed (a dialogue that came back for
  // ever) and an internal error (a fault of the program, never of its input) abort, so
  // that the fuzzer reports the input.
  int go() {
    int status = RunProgram(*run);
    // MCEXAM_FUZZ_SCREEN=1 shows what a run put on the screen, for looking into an input.
    if (std::getenv("MCEXAM_FUZZ_SCREEN"))
      std::fprintf(stderr, "%s\n--- status %d\n", screen.str().c_str(), status);
    if (screen.overflowed() || status == exit_status::kInternalError) {
      std::string text = screen.str();
      std::fprintf(stderr, "%s\n--- %s, status %d\n",
                   text.substr(text.size() > 4000 ? text.size() - 4000 : 0).c_str(),
                   screen.overflowed() ? "the screen overflowed" : "internal error", status);
      std::abort();
    }
    return status;
  }

  // Room for a few megabytes of listings on the screen and more for every keyboard line,
  // each of which may bring a menu back once more.
  static std::size_t ScreenLimit(const std::string& keyboard_text) {
    std::size_t lines = 1;
    for (char c : keyboard_text) lines += c == '\n';
    return (std::size_t{4} << 20) + lines * (std::size_t{16} << 10);
  }
};

// A grading run after an exam run of 60 versions of the bank, with `keyboard_text` at the
// menu and `bytes` as the answer-sheet file `name`.
inline void GradeSheetFile(const std::string& keyboard_text, const std::string& name,
                           const std::string& bytes) {
  WholeRun r(keyboard_text);
  r.put("P.QUE", kBank);
  r.put("P.ANS", ExamRecord(60));
  r.put(name, bytes);
  r.go();
}

// The class's files beside the bank: the answer sheets as a text file of four sheets
// (P.TXT), of one sheet (ONE.TXT) and as a reader file (P.OIR), and an account file.
inline void PutClass(const WholeRun& r) {
  r.put("P.QUE", kBank);
  r.put("P.TXT", ClassTextSheets());
  r.put("ONE.TXT", OneTextSheet());
  r.put("P.OIR", ClassReaderRecords());
  r.put("TOLACC.DAT", "JSMITH\r\nDOE\r\n");
}

}  // namespace mcexam::fuzz
