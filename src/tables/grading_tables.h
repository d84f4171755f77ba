// The answer sheets of a grading run and what the grading pass counts over them. The reading
// pass fills the sheet table; the grading pass scores it and the statistics read both.
#pragma once

#include <cstdint>
#include <vector>

#include "records/fixed_text.h"
#include "records/one_based.h"
#include "tables/exam_tables.h"
#include "tables/item_verdicts.h"

namespace mcexam {

inline constexpr int kMaxSheets = 3125;                       // answer sheets of one run
inline constexpr int kAnswerPairs = (kMaxQuestions + 1) / 2;  // 37 pairs of marks
inline constexpr int kNameLength = 14;                        // characters of a name
inline constexpr int kAnswerCodes = 6;                        // answers 0 (blank) to 5
inline constexpr int kNotGraded = -999;                       // the score of a sheet not graded

// Marks of a sheet: 0 blank, 1 to 5 the option marked, 6 to 9 other digits read; 7 is also
// what an unreadable or multiple mark becomes, and a 9 counts as no mark on the question.
inline constexpr int kMarkBlank = 0;
inline constexpr int kMarkUnreadable = 7;  // "?" on a text sheet, "*" from a reader
inline constexpr int kNotOnSheet = 9;
// In the answers in bank order: a question the sheet's version did not carry. Grading
// counts it as it counts a 9 (neither is on the sheet), and the lists print it as 9.
inline constexpr int kNotCarried = 10;

// What the grading pass made of a sheet.
enum class SheetStatus : std::uint8_t {
  NotGraded = 0,    // not (yet) taken by the grading pass
  Graded = 1,       // scored against its version
  NotProduced = 2,  // its exam code names no version that was printed
  SameCode = 3,     // it shares its exam code with the sheet next to it
};

// One row per sheet, indexed by record number in the order the sheets were read. Each field
// keeps one meaning for the whole run; the comment says which step fills it: the reading
// pass (RCDCHK), the grading of the sheets (GradeSheets and GradeSheet) or the ranking of
// the item analysis (RankSheets).
struct SheetTable {
  int NSTUD = 0;                                          // sheets read (reading)
  Table<std::int32_t, kMaxSheets> SKEY;                   // section code * 10000 + number (reading)
  Table<std::int32_t, kMaxSheets> ISECC;                  // section code (reading)
  Table<std::int32_t, kMaxSheets> ISECN;                  // section number (reading)
  Table<Text<kNameLength>, kMaxSheets> CNAME;             // the student's name (reading)
  Table<std::int32_t, kMaxSheets> ID;                     // student number (reading)
  Table<std::int32_t, kMaxSheets> IXSR;                   // exam code as read (reading)
  Table<std::int32_t, kMaxSheets> XMN;                    // exam number of the code, 3126 when
                                                          // the code is invalid (reading)
  Table2<std::int16_t, kAnswerPairs, kMaxSheets> ANS;     // marks as read, two to a pair, tens
                                                          // first, in sheet order (reading)
  Table<int, kMaxSheets> LNME;                            // record numbers by name (reading)
  Table<int, kMaxSheets> LXM;                             // by exam number (reading)
  Table<int, kMaxSheets> LSC;                             // by exam code (reading)

  Table<std::int32_t, kMaxSheets> ISCORE;                 // score; kNotGraded (grading)
  Table<SheetStatus, kMaxSheets> STATUS;                  // what grading made of it (grading)
  // The answers in bank order (BANS(q, r) for bank question q): 0 blank, 1 to 5 the bank
  // option marked, 6 to 9 another mark, kNotCarried for a question the version did not
  // carry; and what each question added to the score: its weight when right (and for every
  // answer to a kKeyAll question), minus a quarter of it for a wrong answer under right
  // minus wrong, else 0. Filled for graded sheets (grading).
  Table2<std::int16_t, kMaxQuestions, kMaxSheets> BANS;
  Table2<float, kMaxQuestions, kMaxSheets> QSCORE;

  Table<std::int32_t, kMaxSheets> RKEY;                   // rank key: score bin, highest
                                                          // first, ungraded last (ranking)
  Table<int, kMaxSheets> LRANK;                           // record numbers by rank (ranking)
};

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

// What the grading pass and the statistics keep, per bank question and for the class:
// counted by the grading of the sheets (NGR, NGRAQ, QSTAT), the collusion checks (NPAIR,
// PAIRS), the score lists (MAXSC, AVERAGE, SIGMA) and the item analysis (the rest).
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

}  // namespace mcexam
