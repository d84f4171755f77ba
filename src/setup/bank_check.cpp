// The question-bank check: a pass over the marker columns of every card.
#include "setup/bank_check.h"

#include <string>

#include "setup/pause.h"
#include "tables/units.h"
#include "versions/exam_codes.h"

namespace mcexam {

float WeightFromText(std::string_view text) {
  if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return 0.0f;
  int dot = IndexOf(text, ".");
  if (dot == 0) {
    int whole = 0;
    TextToInt(text, whole);
    return static_cast<float>(whole);
  }
  // Digits before the point (none: 0), then the fraction digits over 10 to their count.
  int whole = 0;
  if (dot > 1) TextToInt(text.substr(0, static_cast<std::size_t>(dot - 1)), whole);
  std::string_view after = text.substr(static_cast<std::size_t>(dot));
  // Digits past the ninth lie below the precision of a weight and would overflow.
  int digits = 0;
  while (digits < static_cast<int>(after.size()) && digits < 9 && after[digits] >= '0' &&
         after[digits] <= '9')
    ++digits;
  int fraction = 0;
  float scale = 1.0f;
  if (digits > 0) {
    TextToInt(after.substr(0, static_cast<std::size_t>(digits)), fraction);
    for (int k = 0; k < digits; ++k) scale *= 10.0f;
  }
  return static_cast<float>(whole) + static_cast<float>(fraction) / scale;
}

namespace {

[[noreturn]] void EndAfterPause(Records& io) {
  PauseForLine(io);
  io.end_run(exit_status::kFailed);
}

}  // namespace

bool CheckQuestionBank(Records& io, Table<float, kMaxQuestions>& WT, const Text<40>& QFILE,
                       std::int32_t& NQ) {
  NQ = 0;
  if (!io.open(unit::kBank, QFILE.view(), OpenStatus::Old, false)) return false;
  int cards = 0;
  int questions = 0;
  int answers = 0;
  int open = 0;  // questions whose answer card has not come yet
  Text<3> marker;
  Text<64> text;
  for (;;) {
    ReadStatus st = io.try_read(unit::kBank, "(A3,1X,A64)", marker, text);
    if (st == ReadStatus::End) break;
    if (st != ReadStatus::Ok)
      io.fail(" CANNOT READ THE QUESTION FILE " + std::string(QFILE.trimmed()));
    ++cards;
    if (marker == "WWQ") {
      io.write_free(kScreen, " FOUND IWWQ");
      int IT2 = IndexOf(text.view(), " ");
      io.write_free(kScreen, " IT2=", IT2);
      // Column 5 blank: no weight. A text without any blank, or a card after the last
      // question the tables hold, is passed over.
      if (IT2 <= 1) continue;
      if (questions + 1 > kMaxQuestions) continue;
      WT(questions + 1) = WeightFromText(text(1, IT2 - 1));
    } else if (marker == "AA ") {
      --open;
      ++answers;
      if (open < 0) {
        io.write(kScreen, "(' ANSWER WITHOUT QUESTION ABOUT LINE',I5)", cards);
        EndAfterPause(io);
      }
    } else if (marker == "QQ " || marker == "CQ " || marker(1, 2) == "RQ") {
      ++open;
      ++questions;
      if (open >= 2) {
        io.write(kScreen, "(' QUESTION WITH NO ANSWER ABOUT LINE',I5)", cards);
        EndAfterPause(io);
      }
    }
  }
  if (questions != answers) {
    io.write(kScreen, "(I5,'QUESTIONS',I5,'ANSWERS, ERROR PROBABLY ON LAST Q')", questions,
             answers);
    EndAfterPause(io);
  }
  NQ = questions;
  if (NQ > kMaxQuestions) {
    io.write(kScreen,
             "(' THE EXAM CODE CANNOT HANDLE',I5,/,' QUESTIONS, THE MAXIMUM ALLOWED IS 74!!')", NQ);
    PauseForNumber(io);
    io.end_run(exit_status::kFailed);
  }
  io.close(unit::kBank);
  return true;
}

}  // namespace mcexam
