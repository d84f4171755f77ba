// What the sheets need of a question bank: its title and the number of questions on an
// exam of it, found by the program's own bank check and loader.
#pragma once

#include <string>
#include <string_view>

namespace mcexam::sheets {

struct BankSummary {
  // The first card of the bank's header that is not blank, its runs of blanks shortened;
  // "" when the bank begins with its first question.
  std::string title;
  int questions = 0;  // questions in the bank
  int positions = 0;  // questions on each exam of it, numbered 1 .. positions
};

// Checks and loads the bank (its file's bytes) as an exam run would, in a private run whose
// files are thrown away. False when the bank is faulty, with the messages of the check and
// the loader in `error`, one per line.
bool SummariseBank(std::string_view bank, BankSummary& summary, std::string& error);

}  // namespace mcexam::sheets
