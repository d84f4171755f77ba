// A run with a question bank on unit 3, the answer-key file on unit 11 and the listing on
// unit 12, as the menu leaves them, for the tests of the bank and printing routines.
#pragma once

#include <string>
#include <vector>

#include "exam/question_bank.h"
#include "test_support.h"

namespace mcexam::testing {

using Listing = std::vector<std::string>;

inline constexpr int kLoaded = -1;  // what EndStatus gives when the load returned

inline std::string Pad80(const std::string& s) { return Pad(s, 80); }
// A text line as the plain layout prints it: five blanks and 80 columns.
inline std::string P(const std::string& s) { return "     " + s + std::string(80 - s.size(), ' '); }

struct Bank : TestRun {
  explicit Bank(const Listing& cards) {
    std::string text;
    for (const auto& c : cards) text += c + "\n";
    put("B.QUE", text);
    run->rec.open(3, "B.QUE", OpenStatus::Old, true);
    run->rec.open(11, "B.ANS", OpenStatus::Unknown, true);
    run->rec.open(12, "B.OUT", OpenStatus::Unknown, true);
  }
  // Loads the bank: kLoaded, or the status the run ended with.
  int load(int NQ) {
    return EndStatus([&] { LoadQuestionBank(*run, NQ); });
  }
  // The text of option n of question q as stored.
  std::string option(int n, int q) {
    const ExamTables& t = run->tab;
    int a = t.ALOC(1, n, q), b = t.ALOC(2, n, q);
    return b < a ? std::string() : std::string(&t.INPUT(a), static_cast<std::size_t>(b - a + 1));
  }
  std::string card(int c) { return std::string(&run->tab.INPUT(80 * c - 79), 80); }
  Listing out() { return Lines(file("B.OUT")); }
  Listing ans() { return Lines(file("B.ANS")); }
  Listing screen_lines() { return Lines(screen.str()); }
};

}  // namespace mcexam::testing
