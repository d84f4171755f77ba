// The answer sheets of a grading run and what the grading pass counts over them. The reading
// pass fills the sheet table; the grading pass scores it and the statistics read both.
#pragma once

#include <cstdint>
#include <vector>

#include "records/fixed_text.h"
#include "records/one_based.h"
#include "tables/exam_tables.h"

namespace mcexam {

inline constexpr int kMaxSheets = 3125;                       // answer sheets of one run
inline constexpr int kAnswerPairs = (kMaxQuestions + 1) / 2;  // 37 pairs of marks
inline constexpr int kNameLength = 14;                        // characters of a name
inline constexpr int kAnswerCodes = 6;                        // answers 0 (blank) to 5
inline constexpr int kNotGraded = -999;                       // the score of a sheet not graded

// What the grading pass made of a sheet.
enum class SheetStatus : std::uint8_t {
  NotGraded = 0,    // not (yet) taken by the grading pass
  Graded = 1,       // scored against its version
  NotProduced = 2,  // its exam code names no version that was printed
  SameCode = 3,     // it shares its exam code with the sheet next to it
};

// One row per sheet, indexed by record number in the order the sheets were read.
struct SheetTable {
  int NSTUD = 0;                                          // sheets read
  Table<std::int32_t, kMaxSheets> SKEY;                   // section code * 10000 + number
  Table<std::int32_t, kMaxSheets> ISECC;                  // section code
  Table<std::int32_t, kMaxSheets> ISECN;                  // section number
  Table<Text<kNameLength>, kMaxSheets> CNAME;             // the student's name
  Table<std::int32_t, kMaxSheets> ID;                     // student number
  Table<std::int32_t, kMaxSheets> IXSR;                   // exam code as read
  Table<std::int32_t, kMaxSheets> XMN;                    // exam number; later the rank key
  Table2<std::int16_t, kAnswerPairs, kMaxSheets> ANS;     // marks two to a pair (tens first)
  Table<std::int32_t, kMaxSheets> ISCORE;                 // score; kNotGraded when not graded
  Table<SheetStatus, kMaxSheets> STATUS;                  // what grading made of it
  Table<int, kMaxSheets> LNME;                            // record numbers by name
  Table<int, kMaxSheets> LXM;                             // by exam number
  Table<int, kMaxSheets> LSC;                             // by exam code; later by rank
};

// The verdicts of the item analysis.
enum class Verdict : int { None = 0, Ok = 1, TooEasy = 2, CheckAnswer = 3, TooHard = 4 };

// The collusion check that reported a pair.
enum class PairCheck : std::uint8_t {
  SameMarks = 1,        // the marks as read, position by position
  SameWrongAnswers = 2, // the wrong answers in bank order
};

// One pair of sheets reported by a collusion check: record numbers first < second.
struct ReportedPair {
  PairCheck check;
  std::uint8_t count;      // agreeing marks or agreeing wrong answers
  std::uint8_t threshold;  // the count at which a pair is reported
  std::uint8_t compared;   // questions compared
  std::uint16_t first;     // record numbers
  std::uint16_t second;
};

// What the grading pass and the statistics keep, per bank question and for the class.
struct GradeTables {
  int NGR = 0;                                                // sheets graded
  Table<int, kMaxQuestions> NGRAQ;                            // graded sheets that carried q
  Table2<std::int16_t, kAnswerCodes, kMaxQuestions> QSTAT;    // QSTAT(a+1, q): answer a to q
  int NPAIR = 0;                                              // pairs of sheets compared
  int MAXSC = 0;                                              // maximum possible score
  float AVERAGE = 0.0f;
  float SIGMA = 0.0f;                                         // spread of the scores

  // Item analysis.
  int NGROUP = 0;                                             // sheets in the top group
  Table<int, kMaxQuestions> NTOPQ;                            // top-group sheets that carried q
  Table<int, kMaxQuestions> NBOTQ;                            // bottom-group sheets
  Table2<std::int16_t, kAnswerCodes, kMaxQuestions> VSTAT;    // answers in the top group
  Table2<std::int16_t, kAnswerCodes, kMaxQuestions> BSTAT;    // answers in the bottom group
  Table<int, kMaxQuestions> DISC;                             // discrimination index
  Table<float, kMaxQuestions> P;                              // fraction right
  Table<Verdict, kMaxQuestions> MSG;                          // verdict of each question
  Table<int, kMaxQuestions> RIGHT;                            // per cent right as printed
  float RK20 = 0.0f;                                          // infinite when undefined
  // Top-group sheets that carried q as counted, before NTOPQ is raised to at least 1;
  // filled by the item analysis for the item export.
  Table<int, kMaxQuestions> NTOPC;

  // Every pair of sheets either collusion check reported, in the order reported; filled by
  // the two checks, read by the pair export.
  std::vector<ReportedPair> PAIRS;
};

// A bank question that the sheet's version did not carry, in ItemScoreTable::RESPONSE.
inline constexpr std::int8_t kNotCarried = -1;

// What grading counted for each graded sheet and bank question, columns by record number;
// filled by GradeSheet as it scores a sheet (a sheet not graded keeps whatever its column
// held), read by the response export and the item statistics.
struct ItemScoreTable {
  // The item score: the weight for a right answer (and for any answer to a key-7 question),
  // minus a quarter of the weight for a wrong answer under right minus wrong, else 0.
  Table2<float, kMaxQuestions, kMaxSheets> SCORE;
  // The answer in bank option numbering: 0 blank, 1-5 the bank option, 6-9 another mark
  // read on the sheet; kNotCarried when the version did not carry the question.
  Table2<std::int8_t, kMaxQuestions, kMaxSheets> RESPONSE;
};

}  // namespace mcexam
