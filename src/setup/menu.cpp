// The set-up menu: thirteen items proposed from defaults, the menu file, the previous
// run's parameter record and the files on disk; changed by number; accepted with an empty
// answer.
#include "setup/menu.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/file_safety.h"
#include "setup/answer_files.h"
#include "setup/bank_check.h"
#include "setup/pause.h"
#include "setup/run_type.h"
#include "system/file_opening.h"
#include "tables/units.h"
#include "versions/exam_codes.h"

namespace mcexam {

namespace {

constexpr int kItems = 13;

constexpr std::array<std::string_view, kItems> kLabels = {
    " QUESTION FILE NAME",
    " RAND NUMBER/ANS FILE",
    " MASTER/ STATISTICS  OUTPUT FILE",
    " STUDENT ANS FILE:SCHAR(2)",
    " STUDENT GRADE FILE",
    " RUN TYPE PROOF,EXAM, TOLEXAM, GRADE",
    " GRADE (NUMBER RIGHT, RMW/4)",
    " ALPHABATIZE BY SECTION",
    " RAND SEEDS IX:IY",
    " # EXAMS, NOTE # Q'S IN Q FILE IS >>>>> ",
    " SINGLE OR DOUBLE SPACED",
    " DUP RIGHT ANS IN FORM IQ:IANS:IQ:IANS",
    "   Q WEIGHTS   IN FORM IQ:QWT:IQ:QWT",
};

struct Menu {
  Table<Text<40>, kItems> COM;  // labels
  Table<Text<40>, kItems> FND;  // values
  Text<64> MNAME;               // the menu file
  bool scanned = false;         // bank opened and scanned since item 1 last changed
  bool read_back = false;       // the previous run's parameters have been taken over
  // Values for the header of a converted answer file, and whether this run took them
  // over from the previous run's record or from an answer file's header.
  std::int32_t NDBLSP = 0;
  bool nexam_taken = false;
  bool spacing_taken = false;
};

// The name up to its first blank or the "." that ends its base (the first "." after the
// last "/", so that every file of the run lands in the directory of the name given).
std::string BaseName(const Text<40>& name) {
  std::string_view v = name.view();
  v = v.substr(0, v.find(' '));
  if (int dot = BaseDot(v); dot > 0) v = v.substr(0, static_cast<std::size_t>(dot - 1));
  return std::string(v);
}

// What is wrong with an IX:IY value of item 9, if anything. The seeds are the first thing a
// later run must get back unchanged: a number that is missing or begins with a blank would
// read as -11 and come back from the answer-key file without its sign, and one of more
// than 7 digits would be recorded as asterisks in the 7-column fields of the answer-key
// file, the converted answer file and the mainframe job. Either way grading would rebuild
// other versions than were printed.
enum class SeedProblem { None, Form, Width };

SeedProblem CheckSeeds(std::string_view value) {
  int colon = IndexOf(value, ":");
  if (colon < 2) return SeedProblem::Form;
  std::string_view before = value.substr(0, static_cast<std::size_t>(colon - 1));
  std::string_view after = value.substr(static_cast<std::size_t>(colon));
  for (std::string_view part : {before, after}) {
    if (part.empty() || part[0] == ' ') return SeedProblem::Form;
    std::size_t digits = 0;
    while (digits < part.size() && part[digits] >= '0' && part[digits] <= '9') ++digits;
    if (digits > 7) return SeedProblem::Width;
  }
  return SeedProblem::None;
}

void StartUp(Run& run, Menu& m) {
  Records& io = run.rec;
  run.tab.WT.fill(1.0f);
  run.par.IANSF = 4;
  Text<40> name;
  if (CountArgs(run.args) >= 2) {
    std::int16_t len = 0;
    GetArgWord(run.args, 1, name, len);
  }
  std::string base = BaseName(name);
  // No name, or one that gives no base name or holds a control character (a NUL would cut
  // the name of every file of the run short): ask (again).
  for (;;) {
    if (!base.empty() && IsPrintableName(base)) break;
    if (!base.empty())
      io.write_free(kScreen, " A FILE NAME CANNOT HOLD A CONTROL CHARACTER");
    io.write_free(kScreen, " ENTER THE MENU/QUESTION FILE NAME");
    io.read(kKeyboard, "(A)", name);
    base = BaseName(name);
  }
  m.MNAME = base + ".MNU";
  for (int n = 1; n <= kItems; ++n) m.COM(n) = kLabels[static_cast<std::size_t>(n - 1)];
  // The bank under the derived name, or under the case of its extension as saved.
  m.FND(1) = ExtensionCaseOnDisk(io, Text<40>(base + ".QUE").view());
  m.FND(2) = base + ".ANS";
  m.FND(3) = base + ".OUT";
  m.FND(4) = base + ".SAN";
  m.FND(5) = base + ".GRA";
  m.FND(6) = "PROOF";
  m.FND(7) = "NUMBER RIGHT";
  m.FND(8) = "NO";
  m.FND(9) = "19999:9999";
  m.FND(10) = "1";
  m.FND(11) = "SINGLE";

  // The menu file of the previous run: items 1 to 12, then one weight per record. What
  // is missing or unreadable keeps its default.
  if (io.open(unit::kMenuFile, m.MNAME.view(), OpenStatus::Old, false)) {
    bool more = true;
    for (int n = 1; n <= 12 && more; ++n) {
      Text<40> value;
      more = io.try_read(unit::kMenuFile, "(A)", value) == ReadStatus::Ok;
      // Seeds that a typed change would refuse keep the default, as an unreadable record does.
      if (more && !(n == 9 && CheckSeeds(value.view()) != SeedProblem::None)) m.FND(n) = value;
    }
    for (int i = 1; i <= kMaxQuestions && more; ++i) {
      float w = 0;
      more = io.try_read_free(unit::kMenuFile, w) == ReadStatus::Ok;
      if (more) run.tab.WT(i) = w;
    }
    // The reader's file was converted at that run's acceptance: propose the result.
    // (".OIR" is looked for in the file's own name, not in its directory.)
    std::string_view item4 = m.FND(4).view();
    const std::size_t slash = item4.substr(0, item4.find(' ')).rfind('/');
    if (std::size_t at = item4.find(".OIR", slash == std::string_view::npos ? 0 : slash + 1);
        at != std::string_view::npos)
      m.FND(4) = std::string(item4.substr(0, at)) + ".SAN";
    io.close(unit::kMenuFile);
  }
}

// The previous run's parameter record at the head of the answer-key file (item 2).
void ReadBack(Run& run, Menu& m) {
  Records& io = run.rec;
  std::array<std::int32_t, 8> v{};
  Text<9> job;
  bool ok = io.open(unit::kAnswerKeys, m.FND(2).view(), OpenStatus::Old, false) &&
            io.try_read(unit::kAnswerKeys, "(9I7)", ints(v)) == ReadStatus::Ok && v[0] != 0 &&
            v[1] != 0 && io.try_read(unit::kAnswerKeys, "(A)", job) == ReadStatus::Ok;
  io.close(unit::kAnswerKeys);
  if (!ok) return;
  TakeOverSeedsAndCount(m.FND(9), m.FND(10), v[0], v[1], v[2]);
  run.tab.IALPHA = v[5];
  m.NDBLSP = v[6];
  m.spacing_taken = true;
  m.FND(6) = job(1, 6);
  if (!run_type::kMenuRecordedProof(job.view())) {
    run.par.NEXAM = v[2];
    m.nexam_taken = true;
  }
  // Exams were printed: grading comes next.
  if (run_type::kMenuRecordedExams(job.view())) m.FND(6) = "GRADE";
  m.read_back = true;
}

void Prepare(Run& run, Menu& m) {
  if (!m.scanned) m.scanned = CheckQuestionBank(run.rec, run.tab.WT, m.FND(1), run.par.NQ);
  run.rec.write(kScreen, "(' THE QUESTION FILE CONTAINS',I3,' QUESTIONS')", run.par.NQ);
  if (!m.read_back) ReadBack(run, m);
  if (run_type::kMenuGrading(m.FND(6).view())) {
    // An earlier probe that found nothing left a placeholder, which names no file: the
    // probes start again from the bank's own answer-file name, so that a file put beside
    // the bank since then is found.
    if (m.FND(4) == kNoAnswerFile) m.FND(4) = BaseName(m.FND(1)) + ".SAN";
    if (FindAnswerFile(run.rec, m.FND(4), m.FND(9), m.FND(10), run.par.NEXAM, run.tab.IALPHA,
                       m.NDBLSP, run.par.IANSF)) {
      m.nexam_taken = true;
      m.spacing_taken = true;
    }
  }
}

// Item 13: each pair IQ:QWT at the front sets a weight (ALL:QWT every weight) and is
// taken off; a pair that cannot be applied stays for the next display.
void ApplyWeightPairs(Run& run, Text<40>& item, std::int32_t NQ) {
  for (;;) {
    std::string text(item.view());
    int colon = IndexOf(text, ":");
    if (colon == 0) return;
    std::string_view view = text;
    std::string_view question = view.substr(0, static_cast<std::size_t>(colon - 1));
    bool all = question.starts_with("ALL");
    int i = 0;
    if (!all) {
      TextToInt(question, i);
      if (i <= 0 || i > kMaxQuestions) return;
    }
    std::string_view rest = view.substr(static_cast<std::size_t>(colon));
    std::size_t end = rest.find(':');
    if (end == std::string_view::npos) end = rest.find(' ');
    if (end == std::string_view::npos) end = rest.size();
    std::string_view weight_text = rest.substr(0, end);
    if (weight_text.empty()) return;
    float w = WeightFromText(weight_text);
    if (all) {
      for (int q = 1; q <= NQ; ++q) run.tab.WT(q) = w;
    } else {
      run.tab.WT(i) = w;
    }
    // The question part, the ":", the weight and the character that ended it.
    std::size_t taken = static_cast<std::size_t>(colon) + end + 1;
    item = taken < text.size() ? view.substr(taken) : std::string_view();
    run.rec.write_free(kScreen, " IQ,WTT", i, w);
  }
}

// The answer to the menu; `ended` is set when the keyboard input ended instead.
Text<64> Display(Run& run, Menu& m, bool& ended) {
  Records& io = run.rec;
  io.write_free(kScreen, " THE MENU NAME IS ", m.MNAME);
  static const Layout& kItem = layout("(I3,A40,1X,A34)");
  for (int n = 1; n <= kItems; ++n) io.write(kScreen, kItem, n, m.COM(n), m.FND(n));
  ApplyWeightPairs(run, m.FND(13), run.par.NQ);
  io.write_free(kScreen, " QUESTION WTS");
  std::vector<OutItem> pairs;
  pairs.reserve(2 * kMaxQuestions);
  for (int i = 1; i <= run.par.NQ; ++i) {
    pairs.emplace_back(i);
    pairs.emplace_back(run.tab.WT(i));
  }
  io.write_list(kScreen, layout("(10(I3,F4.1))"), pairs);
  // A closed keyboard answers as an empty line does.
  return AskForChange(io, &ended);
}

// Versions are numbered by exam codes, whose five digits 1..5 count up to 3124: a version
// beyond that would carry a code with a 6, which no answer sheet can mark.
bool WithinVersionLimit(std::string_view item10) {
  int n = 0;
  TextToInt(item10, n);
  std::size_t digits = 0;
  while (digits < item10.size() && item10[digits] >= '0' && item10[digits] <= '9') ++digits;
  return digits <= 4 && n <= kMaxExamNumber;
}

void ChangeItem(Run& run, Menu& m, int n, const Text<64>& answer) {
  std::string_view value = ChangedItemValue(answer.view());
  if (value.empty()) return;
  if (n == 9) {
    switch (CheckSeeds(value)) {
      case SeedProblem::Form:
        run.rec.write_free(kScreen, " SEEDS MUST BE GIVEN AS IX:IY");
        return;
      case SeedProblem::Width:
        run.rec.write_free(kScreen, " SEEDS MUST HAVE AT MOST 7 DIGITS");
        return;
      case SeedProblem::None:
        break;
    }
  }
  if (n == 10 && !WithinVersionLimit(value)) {
    WriteVersionLimit(run.rec);
    return;
  }
  m.FND(n) = value;
}

void SaveMenuFile(Run& run, Menu& m) {
  Records& io = run.rec;
  if (!io.open(unit::kMenuFile, m.MNAME.view(), OpenStatus::Unknown, false))
    io.fail(" CANNOT OPEN FILE " + std::string(m.MNAME.trimmed()) + " FOR UNIT 1");
  for (int n = 1; n <= 12; ++n) io.write(unit::kMenuFile, "(A)", m.FND(n).trimmed());
  for (int i = 1; i <= run.par.NQ; ++i) io.write_free(unit::kMenuFile, run.tab.WT(i));
  io.close(unit::kMenuFile);
}

// Item 12: pairs IQ:A, each answer one digit, set DRANS(IQ) = A.
void ApplyDuplicateAnswers(Run& run, Text<40>& item) {
  for (;;) {
    std::string text(item.view());
    int colon = IndexOf(text, ":");
    if (colon == 0) return;
    int i = 0;
    TextToInt(std::string_view(text).substr(0, static_cast<std::size_t>(colon - 1)), i);
    int a = 0;
    TextToInt(colon < 40 ? std::string_view(text).substr(static_cast<std::size_t>(colon), 1)
                         : std::string_view(),
              a);
    if (i <= 0 || i > kMaxQuestions || a <= 0) return;
    run.tab.DRANS(i) = a;
    // Up to and including the character after the answer.
    std::size_t taken = static_cast<std::size_t>(colon) + 2;
    item = taken < text.size() ? std::string_view(text).substr(taken) : std::string_view();
  }
}

// False when the run cannot start as set (no question bank, no answer file to grade): the
// menu is then shown again.
bool Accept(Run& run, Menu& m) {
  Records& io = run.rec;
  RunParams& p = run.par;
  // The count may also come from the menu file or a previous run's files.
  if (!WithinVersionLimit(m.FND(10).view())) {
    WriteVersionLimit(io);
    return false;
  }
  p.QFNAME = m.FND(1);
  SaveMenuFile(run, m);
  std::string_view seeds = m.FND(9).view();
  int colon = IndexOf(seeds, ":");
  if (colon > 0) {
    TextToInt(seeds.substr(0, static_cast<std::size_t>(colon - 1)), p.IX);
    TextToInt(seeds.substr(static_cast<std::size_t>(colon)), p.IY);
  } else {
    TextToInt(seeds, p.IX);
    TextToInt(std::string_view(), p.IY);
  }
  if (!io.open(unit::kBank, m.FND(1).view(), OpenStatus::Old, false)) {
    io.write_free(kScreen, " CANNOT OPEN ", m.FND(1));
    io.write_free(kScreen, " MUST HAVE A QUESTION FILE TO RUN");
    PauseForNumber(io);
    return false;
  }
  p.JOBNAM.set(1, 6, m.FND(6)(1, 6));
  p.JOBNAM.set(7, 9, m.FND(7)(1, 3));
  if (run_type::kMenuGrading(p.JOBNAM.view())) {
    // The header of a converted file carries what this run took over; without that, the
    // menu's own items.
    std::int32_t nexam = p.NEXAM;
    int ialpha = run.tab.IALPHA;
    std::int32_t ndblsp = m.NDBLSP;
    if (!m.nexam_taken) TextToInt(m.FND(10).view(), nexam);
    if (!m.spacing_taken) {
      ialpha = m.FND(8)(1) == 'Y' ? 1 : 0;
      ndblsp = 0;
    }
    if (!ConvertAnswerFile(run.rec, m.FND(4), m.FND(5), p.IX, p.IY, nexam, p.NQ, ialpha, ndblsp,
                           p.IANSF))
      return false;
  }
  Text<64> answer_keys = m.FND(2);
  MSOPEN(io, unit::kAnswerKeys, answer_keys, OpenStatus::Unknown);
  Text<64> listing = m.FND(3);
  MSOPEN(io, unit::kListing, listing, OpenStatus::Unknown);
  ApplyDuplicateAnswers(run, m.FND(12));
  run.tab.IALPHA = m.FND(8)(1) == 'Y' ? 1 : 0;
  run.tab.SGLSPC = m.FND(11)(1) == 'S' ? 'Y' : 'N';
  TextToInt(m.FND(10).view(), p.NEXAM);
  return true;
}

}  // namespace

std::string_view ChangedItemValue(std::string_view answer) {
  std::size_t separator = answer.find_first_of(" ,");
  if (separator == std::string_view::npos) return {};
  std::string_view rest = answer.substr(separator + 1);
  return rest.substr(0, rest.find_first_of(" ,"));
}

Text<64> AskForChange(Records& io, bool* ended) {
  io.write_free(kScreen, " ENTER THE LINE NUMBER, CHANGE, TO CHANGE A LINE");
  io.write_free(kScreen, " ENTER S TO STOP");
  io.write_free(kScreen, " ENTER (CARRIAGE RETURN <CR>) IF EVERYTHING IS OK");
  Text<64> answer;
  bool end = io.try_read(kKeyboard, "(A)", answer) != ReadStatus::Ok;
  if (end) {
    io.clear_keyboard_end();
    answer = "";
  }
  if (ended) *ended = end;
  return answer;
}

void WriteVersionLimit(Records& io) {
  io.write_free(kScreen, " EXAM CODE IS LIMITED TO 3124 RANDOMIZED COPIES");
  io.write_free(kScreen, " IF YOU NEED MORE SEEK HELP FROM THE PHYSICS DEPARTMENT");
}

void RunMenu(Run& run) {
  Menu m;
  StartUp(run, m);
  bool prepare = true;
  for (;;) {
    if (prepare) Prepare(run, m);
    prepare = true;
    bool ended = false;
    Text<64> answer = Display(run, m, ended);
    const int lines_read = run.rec.line_number(kKeyboard);
    if (answer(1) == 'S' || answer(1) == 's') run.rec.end_run(exit_status::kOk);
    int n = 0;
    TextToInt(answer.view(), n);
    if (n == 1) m.scanned = false;
    if (n >= 1 && n <= kItems) {
      ChangeItem(run, m, n, answer);
      continue;
    }
    if (Accept(run, m)) return;
    // The end of the keyboard input accepted, and nothing has been typed since (at a
    // pause): shown again, the menu would be accepted and refused the same way for ever.
    if (ended && run.rec.line_number(kKeyboard) == lines_read)
      run.rec.fail(" END OF FILE ON THE KEYBOARD: THE MENU CANNOT BE ACCEPTED AS IT STANDS");
    // Back to the display as it stood, without preparing it again.
    prepare = false;
  }
}

}  // namespace mcexam
