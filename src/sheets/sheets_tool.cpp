// The command of mcexam-sheets: reads and checks the bank, reads the last run's parameters
// from the answer-key file, chooses the sheets (one per version, blank ones, or both), draws
// them, and writes the PDF and its geometry file each through a temporary file.
#include "sheets/sheets_tool.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "command_line/tool_info.h"
#include "records/file_safety.h"
#include "sheet_geometry/sheet_geometry.h"
#include "sheets/bank_summary.h"
#include "sheets/input_files.h"
#include "sheets/recorded_run.h"
#include "sheets/sheet_pdf.h"
#include "versions/exam_codes.h"

namespace mcexam::sheets {
namespace {

namespace fs = std::filesystem;
namespace g = sheet_geometry;

constexpr const char* kUsage =
    "usage: mcexam-sheets NAME.QUE [--versions] [--blank N] [--paper letter|a4] [-o OUT.pdf]\n"
    "  prints answer sheets for the bank's exam: one answer row per question of an exam,\n"
    "  fields for name, student number, section number, section code and exam code\n"
    "  --versions   one sheet per version of the last exam run, its exam code printed and\n"
    "               marked (the default when NAME.ANS holds the parameters of an exam run)\n"
    "  --blank N    N sheets with an empty exam code field, after the versions' sheets if\n"
    "               both are asked for (without either and without an exam run: one sheet)\n"
    "  --paper      letter (the default) or a4\n"
    "  -o OUT.pdf   the PDF (default NAME-SHEETS.pdf beside the bank); the geometry of the\n"
    "               sheets goes beside it as OUT.json\n"
    "  exit status: 0 sheets written, 1 bad command line, bank or answer-key file,\n"
    "               2 the PDF or the JSON cannot be written (an old file is kept)\n";

// The bank is at most 819 cards of 80 columns, but comment cards are not counted.
constexpr std::size_t kBankLimit = 16u << 20;
// The run-parameter record is the first two lines of the answer-key file.
constexpr std::size_t kAnswerKeyHead = 64u << 10;
// Bounds --blank and the recorded versions separately, so a run that asks for both may draw up to
// twice this many sheets.
constexpr int kMaxSheets = kMaxExamNumber;

// The command line as parsed. With versions false and blank 0 the user has chosen nothing, and the
// answer-key file decides which sheets are printed.
struct Options {
  std::string bank;
  std::string output;
  bool versions = false;
  int blank = 0;  // 0: not asked for
  g::Paper paper = g::Paper::kLetter;
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Fills `o` in one pass over the words; an option given twice keeps its last value. Words that are
// not options are gathered and counted at the end, so the bank may stand before, between or after
// the options. False with a message in `error`.
bool ParseArguments(const std::vector<std::string>& args, Options& o, std::string& error) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option with its value either as the next word or after "=".
    auto value_of = [&](std::string_view name, std::string& value) {
      if (a == name) {
        if (i + 1 == args.size()) {
          error = std::string(name) + " NEEDS A VALUE";
          return false;
        }
        // Moving `i` on keeps the loop from reading the value again as an option or a bank. The
        // next word is taken whatever it is, even one that begins with a dash.
        value = args[++i];
        return true;
      }
      // Reached only after is() matched the name and its "=": for --blank=5 the name has 7
      // characters, so the value starts at index 8. "--blank=" gives an empty value, which the
      // number check refuses.
      value = a.substr(name.size() + 1);
      return true;
    };
    auto is = [&](std::string_view name) {
      return a == name || (name.starts_with("--") && a.starts_with(std::string(name) + "="));
    };
    std::string value;
    if (a == "--versions") {
      o.versions = true;
    } else if (is("--blank")) {
      if (!value_of("--blank", value)) return false;
      int n = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // The whole value must be a number: "12x" stops from_chars before the x, so `end` falls
      // short, and an empty or overflowing value sets `ec`. "0" and "-3" do parse and are caught
      // by the lower bound.
      if (ec != std::errc() || end != value.data() + value.size() || n < 1 || n > kMaxSheets) {
        error = "--blank NEEDS A NUMBER OF SHEETS FROM 1 TO " + std::to_string(kMaxSheets) +
                ", NOT \"" + value + "\"";
        return false;
      }
      o.blank = n;
    } else if (is("--paper")) {
      if (!value_of("--paper", value)) return false;
      std::optional<g::Paper> paper = g::PaperNamed(Lower(value));
      if (!paper) {
        error = "UNKNOWN PAPER SIZE \"" + value + "\", USE letter OR a4";
        return false;
      }
      o.paper = *paper;
    } else if (a == "-o" || is("--output")) {
      if (!value_of(a == "-o" ? "-o" : "--output", value)) return false;
      if (value.empty()) {
        error = "THE OUTPUT NAME IS EMPTY";
        return false;
      }
      // Only stored here; the .pdf ending is checked later, by GeometryName.
      o.output = value;
    } else if (a.size() > 1 && a.front() == '-') {
      error = "UNKNOWN OPTION " + a;
      return false;
    } else {
      names.push_back(a);
    }
  }
  // Exactly one bank, since the names of the answer-key file and the default PDF are both derived
  // from it.
  if (names.size() != 1) {
    error = names.empty() ? "NO QUESTION BANK NAMED" : "MORE THAN ONE QUESTION BANK NAMED";
    return false;
  }
  o.bank = names[0];
  if (o.output.empty()) o.output = DefaultSheetsName(o.bank);
  return true;
}

// Compares the files themselves and not their names, so a link or another spelling of the path is
// recognised. When either file is missing the answer is false.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

// Looks at the name without following a link, so a link that leads nowhere still exists.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec)) && !ec;
}

// The exam code of a version as text. ExamCode gets a local copy of the number and hands the code
// back through its second argument; no zeros are added in front, so the text is just the number's
// digits.
std::string CodeOf(int version) {
  int number = version;
  int code = 0;
  ExamCode(number, code, 1);
  return std::to_string(code);
}

}  // namespace

// Drops only the last extension and stays in the bank's directory: exams/BIO.QUE gives
// exams/BIO-SHEETS.pdf.
std::string DefaultSheetsName(const std::string& bank) {
  fs::path p(bank);
  return (p.parent_path() / (p.stem().string() + "-SHEETS.pdf")).string();
}

// Puts .json in place of the PDF's last four characters, so OUT.PDF gives OUT.json. An empty
// result tells the caller that the name does not end in .pdf, in either case of letters.
std::string GeometryName(const std::string& pdf) {
  if (pdf.size() < 4 || Lower(std::string_view(pdf).substr(pdf.size() - 4)) != ".pdf") return "";
  fs::path p(pdf);
  // A file called just ".pdf" passes the test above but has no name left before the ending.
  if (p.filename().string().size() <= 4) return "";
  return pdf.substr(0, pdf.size() - 4) + ".json";
}

// The answer-key file beside the bank. The lower-case ending is used only when that file alone
// exists; with neither there, the .ANS name is returned and appears in the messages.
std::string AnswerKeyName(const std::string& bank) {
  fs::path p(bank);
  std::string base = (p.parent_path() / p.stem()).string();
  std::string upper = base + ".ANS", lower = base + ".ans";
  if (!Exists(upper) && Exists(lower)) return lower;
  return upper;
}

// Runs the command from arguments to files and returns the exit status. Inputs, choices and output
// names are all checked before anything is drawn, and the first fault ends the run with its
// message on `err`.
int RunSheetsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Must come before ParseArguments, which has no branch for help or version words and would
  // refuse them as unknown options.
  if (std::optional<int> status = tools::AnswerHelpOrVersion(args, "mcexam-sheets", kUsage, out,
                                                              tool_status::kCannotWrite))
    return *status;
  const std::string me = "MCEXAM-SHEETS: ";
  Options o;
  std::string error;
  if (!ParseArguments(args, o, error)) {
    err << me << error << "\n" << kUsage;
    return tool_status::kBadInput;
  }

  // The bank.
  std::string bank;
  // Read whole or not at all, as a bank cut short at the limit would be checked and counted as a
  // different one.
  ReadResult read = ReadRegularFile(o.bank, kBankLimit, true, bank, error);
  if (read != ReadResult::kOk) {
    err << me << "THE QUESTION BANK " << o.bank << " " << DescribeReadFailure(read, error) << "\n";
    return tool_status::kBadInput;
  }
  BankSummary summary;
  if (!SummariseBank(bank, summary, error)) {
    err << me << "THE QUESTION BANK " << o.bank << " IS FAULTY:\n";
    std::istringstream lines(error);
    for (std::string line; std::getline(lines, line);) err << "  " << line << "\n";
    return tool_status::kBadInput;
  }
  // Counts the questions on one exam, not those in the bank; the two may differ, and the rows on
  // the sheet follow the exam.
  if (summary.positions < 1 || summary.positions > g::kAnswerRows) {
    err << me << "THE QUESTION BANK " << o.bank << " GIVES EXAMS OF " << summary.positions
        << " QUESTIONS; A SHEET HOLDS 1 TO " << g::kAnswerRows << "\n";
    return tool_status::kBadInput;
  }

  // The last run's parameters, when the versions may be wanted.
  RecordedRun recorded;
  std::string keys = AnswerKeyName(o.bank);
  bool keys_read = false;
  // With --blank alone the answer-key file is not opened, so a missing or damaged one cannot stop
  // blank sheets.
  if (o.versions || o.blank == 0) {
    std::string head;
    // Only the head is wanted, so a longer file is cut at the limit and not refused.
    read = ReadRegularFile(keys, kAnswerKeyHead, false, head, error);
    if (read == ReadResult::kOk) {
      recorded = ReadRecordedRun(head);
      keys_read = true;
    } else if (read != ReadResult::kMissing || o.versions) {
      err << me << "THE ANSWER-KEY FILE " << keys << " " << DescribeReadFailure(read, error)
          << "\n";
      return tool_status::kBadInput;
    }
  }
  // An explicit --versions decides by itself. By default the record must be there and come from a
  // run that printed exams; --blank without --versions turns the default off.
  bool versions = o.versions || (o.blank == 0 && recorded.found && recorded.exams);
  if (versions) {
    // Only --versions can get here without a record, as the default has already required one.
    if (!keys_read || !recorded.found) {
      err << me << "THE ANSWER-KEY FILE " << keys
          << " HOLDS NO RUN'S PARAMETERS: RUN THE EXAMS FIRST, OR ASK FOR --blank SHEETS\n";
      return tool_status::kBadInput;
    }
    // The number comes from a file, so it is bounded before the loop below makes a code for each
    // version.
    if (recorded.versions < 1 || recorded.versions > kMaxSheets) {
      err << me << "THE ANSWER-KEY FILE " << keys << " RECORDS " << recorded.versions
          << " VERSIONS; EXAM CODES NUMBER VERSIONS 1 TO " << kMaxSheets << "\n";
      return tool_status::kBadInput;
    }
    // A note and no refusal: the sheets are still drawn, with the rows the bank gives now.
    if (recorded.questions != summary.questions)
      err << me << "NOTE: THE RUN IN " << keys << " WAS MADE FOR " << recorded.questions
          << " QUESTIONS; THE BANK NOW HOLDS " << summary.questions << "\n";
  }
  // --blank 5 gives 5 with or without versions, versions alone give 0, and neither gives 1, so
  // there is at least one sheet.
  int blank = o.blank > 0 ? o.blank : versions ? 0 : 1;

  // The outputs.
  std::string geometry = GeometryName(o.output);
  if (geometry.empty()) {
    err << me << "THE PDF'S NAME " << o.output << " MUST END IN .pdf\n";
    return tool_status::kBadInput;
  }
  for (const std::string& target : {o.output, geometry}) {
    // Tested before either output is begun, while the inputs are still as they were read.
    if (SameFile(target, o.bank) || (keys_read && SameFile(target, keys))) {
      err << me << "THE OUTPUT " << target << " WOULD OVERWRITE AN INPUT\n";
      return tool_status::kBadInput;
    }
    if (FileKind k = KindOfFile(target); k != FileKind::Missing && k != FileKind::Regular) {
      err << me << "THE OUTPUT " << target << " CANNOT BE WRITTEN: IT IS NOT A REGULAR FILE\n";
      return tool_status::kCannotWrite;
    }
  }

  SheetPrint print;
  print.paper = o.paper;
  print.title = summary.title;
  print.answer_rows = summary.positions;
  if (versions)
    for (int v = 1; v <= recorded.versions; ++v) print.codes.push_back(CodeOf(v));
  // An empty code makes DrawSheets leave the code field open. Three versions with --blank 2 give
  // five entries, the last two empty.
  print.codes.insert(print.codes.end(), static_cast<std::size_t>(blank), std::string());

  std::string pdf;
  if (!DrawSheets(print, pdf, error)) {
    err << me << "THE PDF " << o.output << " CANNOT BE MADE: " << error << "\n";
    return tool_status::kCannotWrite;
  }
  // Takes the same paper, rows and codes as the PDF, so that the two files describe the same
  // sheets in the same order.
  std::string json = g::GeometryJson(o.paper, summary.positions, print.codes);

  // Both files are written whole beside their names before either replaces an old one.
  auto Upper = [](std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
  };
  OutputFile pdf_file, json_file;
  struct Output {
    OutputFile* file;
    const std::string* name;
    const std::string* data;
  };
  const Output outputs[] = {{&pdf_file, &o.output, &pdf}, {&json_file, &geometry, &json}};
  // The first loop only stages the files; a failure here returns before any commit, so neither old
  // file has been replaced.
  for (const Output& out_file : outputs) {
    if (!out_file.file->begin(*out_file.name) || !out_file.file->write(*out_file.data)) {
      err << me << "THE OUTPUT " << *out_file.name << " CANNOT BE WRITTEN: "
          << Upper(out_file.file->error()) << "\n";
      return tool_status::kCannotWrite;
    }
  }
  for (const Output& out_file : outputs) {
    if (!out_file.file->commit(true)) {
      err << me << "THE OUTPUT " << *out_file.name << " CANNOT BE WRITTEN: "
          << Upper(out_file.file->error()) << "\n";
      return tool_status::kCannotWrite;
    }
  }

  // Reported only after both commits, for example: 5 SHEETS (3 VERSIONS OF THE RUN IN BIO.ANS, 2
  // BLANK), 40 ANSWER ROWS, LETTER.
  std::size_t sheets = print.codes.size();
  out << me << o.output << ": " << sheets << (sheets == 1 ? " SHEET" : " SHEETS") << " (";
  if (versions)
    out << recorded.versions << (recorded.versions == 1 ? " VERSION" : " VERSIONS")
        << " OF THE RUN IN " << keys << (blank > 0 ? ", " : "");
  if (blank > 0) out << blank << " BLANK";
  out << "), " << summary.positions << " ANSWER " << (summary.positions == 1 ? "ROW" : "ROWS")
      << ", " << (o.paper == g::Paper::kA4 ? "A4" : "LETTER") << "; GEOMETRY IN " << geometry
      << "\n";
  return tool_status::kOk;
}

}  // namespace mcexam::sheets
