// The bank goes through the menu's check (which counts its questions) and then through the
// loader, both on a copy in a private run; whatever they write there is thrown away, and a
// faulty bank is reported with the lines they wrote on the screen and the listing.
#include "sheets/bank_summary.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <sstream>

#include "exam/question_bank.h"
#include "records/records.h"
#include "setup/bank_check.h"
#include "sheets/private_run.h"
#include "tables/units.h"

namespace mcexam::sheets {
namespace {

constexpr const char* kBankName = "BANK.QUE";

std::string Trim(std::string_view s) {
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  std::size_t last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

// A card centred with long runs of blanks keeps a gap of four blanks for each run of three
// or more; shorter runs stay.
std::string GatherBlanks(std::string_view card) {
  std::string out;
  std::size_t run = 0;
  for (char c : Trim(card)) {
    if (c == ' ') {
      ++run;
      continue;
    }
    out.append(run >= 3 ? 4 : run, ' ');
    run = 0;
    out += c;
  }
  return out;
}

// The loader's advice on the screen after a fault, which speaks of the program's own
// listing; the tool gives its own advice instead.
constexpr std::string_view kLoaderAdvice[] = {
    "THERE IS AN ERROR IN THE QUESTION FILE",
    "A LIKELY SOURCE OF THIS ERROR IS THAT YOU HAVE MORE",
    "THAN 80 CHARACTERS PER LINE",
    "IN WORD CHANGE FONT TO COURIER 13",
    "SAVE AS TXT WITH LINE BREAKS",
    "THE OUT FILE HAS A NUMBERED LISTING OF THE",
    "QUESTION FILE",
};

// The lines the check and the loader wrote for the operator: the screen's, without the
// check's notes on weight cards and the loader's advice, and the listing's up to the
// numbered deck.
std::string Messages(const PrivateRun& pr, const std::string& listing) {
  std::string out;
  auto add = [&](std::string_view line) {
    std::string text = Trim(line);
    if (text.empty()) return;
    out += text;
    out += '\n';
  };
  std::istringstream screen(pr.screen());
  for (std::string line; std::getline(screen, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text = Trim(line);
    // The pause after a message of the check meets the private run's empty keyboard.
    if (text.starts_with("END OF FILE ON THE KEYBOARD")) continue;
    if (text.starts_with("FOUND IWWQ") || text.starts_with("IT2=")) continue;
    if (std::find(std::begin(kLoaderAdvice), std::end(kLoaderAdvice), text) !=
        std::end(kLoaderAdvice))
      continue;
    add(line);
  }
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view text = line;
    if (!text.empty()) text.remove_prefix(1);  // the carriage-control column
    if (Trim(text).starts_with("BELOW IS A LIST OF THE INPUT DECK")) break;
    add(text);
  }
  return out;
}

}  // namespace

bool SummariseBank(std::string_view bank, BankSummary& summary, std::string& error) {
  PrivateRun pr;
  if (!pr.ready(error)) {
    error = "NO TEMPORARY DIRECTORY FOR THE BANK CHECK: " + error + "\n";
    return false;
  }
  if (!pr.put(kBankName, bank)) {
    error = "THE BANK CANNOT BE COPIED FOR ITS CHECK\n";
    return false;
  }
  Run& run = pr.run();
  try {
    std::int32_t NQ = 0;
    if (!CheckQuestionBank(run.rec, run.tab.WT, Text<40>(kBankName), NQ)) {
      error = "THE BANK CANNOT BE OPENED FOR ITS CHECK\n";
      return false;
    }
    if (NQ <= 0) {
      error = "THE BANK HOLDS NO QUESTION\n";
      return false;
    }
    // The units an exam run has open when it loads the bank, all in the private directory.
    if (!run.rec.open(unit::kBank, kBankName, OpenStatus::Old, true) ||
        !run.rec.open(unit::kAnswerKeys, "BANK.ANS", OpenStatus::Unknown, true) ||
        !run.rec.open(unit::kListing, "BANK.OUT", OpenStatus::Unknown, true)) {
      error = "THE BANK CANNOT BE OPENED FOR LOADING\n";
      return false;
    }
    LoadQuestionBank(run, NQ);
    summary.questions = NQ;
    summary.positions = run.tab.NQE;
    summary.title.clear();
    const ExamTables& t = run.tab;
    for (int card = 1; 80 * (card - 1) + 1 < t.QLOC(1, 1) && 80 * card <= t.NCHAR; ++card) {
      std::string_view text(&t.INPUT(80 * (card - 1) + 1), 80);
      summary.title = GatherBlanks(text);
      if (!summary.title.empty()) break;
    }
    return true;
  } catch (const RunEnded&) {
    try {
      run.rec.close_all();
    } catch (...) {
    }
    error = Messages(pr, pr.file("BANK.OUT"));
    if (error.empty()) error = "THE BANK CANNOT BE LOADED\n";
    error += "(A RUN OF mcexam ON THE BANK LISTS ITS CARDS WITH THEIR NUMBERS)\n";
    return false;
  }
}

}  // namespace mcexam::sheets
