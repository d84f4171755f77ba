// The exam tables shared by every part of a run: per-question answers and weights, the
// structure of the question bank (continuation questions, alternative groups), the bank
// text and the run-wide switches. One instance per run, sized for the program's limits.
#pragma once

#include <cstdint>

#include "records/one_based.h"

namespace mcexam {

inline constexpr int kMaxQuestions = 74;  // questions in a bank
inline constexpr int kMaxTypes = 20;      // random-question types
inline constexpr int kMaxGroups = 20;     // groups of one type
inline constexpr int kMaxFollowers = 20;  // continuation questions in one group
inline constexpr int kOptions = 5;        // answer options of a question

// The right-answer codes of RANS beside the options 1 to 5.
inline constexpr int kKeyNone = 0;     // no option is right: only a blank answer is
inline constexpr int kKeyInvalid = 6;  // an invalid question: it counts for nobody
inline constexpr int kKeyAll = 7;      // every answer counts: full credit for all who had it
inline constexpr int kNoSecondAnswer = -1;  // DRANS of a question without a second answer
inline constexpr int kMaxCards = 819;     // stored card images
inline constexpr int kCardWidth = 80;
inline constexpr int kBankChars = kMaxCards * kCardWidth;  // 65520

// What exam printing is doing: printing the versions, the master copy of a grading run, the
// proof, or the numbered deck listing of a faulty bank.
enum class JobMode : int { Exams = 0, GradingMaster = 1, Proof = -1, DeckListing = -10 };

struct ExamTables {
  // Per question, indexed by bank number.
  Table<int, kMaxQuestions> RANS;   // right answer in the bank's option order (0..7)
  Table<int, kMaxQuestions> DRANS;  // second accepted answer, kNoSecondAnswer when none
  Table<float, kMaxQuestions> WT;   // weight of the question in the score

  // Bank structure, filled by the question-bank loader.
  int NCQ = 0;                             // number of continuation questions
  Table<int, kMaxQuestions> ICQ;           // their bank numbers, ascending
  int NTYPE = 0;                           // number of random-question types
  Table<int, kMaxTypes> IRQM;              // groups of each type
  Table<int, kMaxTypes> IRCQ;              // questions after the first in each group
  Table2<int, kMaxGroups, kMaxTypes> IRQ;  // IRQ(IG, IT): first question of a group
  int NQE = 0;                             // questions on each exam version

  // Bank text: the stored cards back to back, and where each question and option lies.
  Table<char, kBankChars> INPUT;
  int NCHAR = 0;                                 // characters stored; nonzero once loaded
  Table2<int, 2, kMaxQuestions + 1> QLOC;        // QLOC(1,q) first, QLOC(2,q) last of text
  Table3<int, 2, kOptions, kMaxQuestions> ALOC;  // ALOC(1|2, n, q): option n of question q
  Table<int, kMaxQuestions> LSFLAG;              // 1: options printed one per line
  // The cards as read, markers blanked, before options running over several cards were
  // compacted in INPUT: what the item file copies a question's cards from.
  Table<char, kBankChars> DECK;

  // Run-wide switches.
  JobMode JMODE = JobMode::Exams;  // what the printing is for
  int IRMW = 0;                    // 1: number right minus number wrong divided by 4
  int IALPHA = 0;                  // 1: grading lists ordered by section
  char SGLSPC = 'Y';               // 'Y' single spaced, 'N' double spaced
  int ICODE = 0;                   // exam code of the version being printed
  int IQ = 0;                      // bank number of the question being printed
  int NLINE = 0;                   // lines printed on the current exam page

  ExamTables();
  // The values a run starts from: no second answers, unit weights, right answer 1.
  void SetRunStartValues();
};

// One exam version: the question order and the option order of every bank question.
struct ExamVersion {
  Table<int, kMaxQuestions> QV;             // QV(p): bank number at position p
  Table2<int, kOptions, kMaxQuestions> AV;  // AV(k, q): bank option printed as option k
};

}  // namespace mcexam
