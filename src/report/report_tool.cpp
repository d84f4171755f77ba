// The command of mcexam-report: reads the four files of a grading run, draws the report
// and writes it whole or not at all.
#include "report/report_tool.h"

#include <filesystem>
#include <string_view>

#include "command_line/tool_info.h"
#include "records/file_safety.h"
#include "report/csv_reader.h"
#include "report/grading_results.h"
#include "report/report_document.h"

namespace mcexam::report {

namespace {

constexpr const char* kUsage =
    "usage: mcexam-report NAME [--paper letter|a4] [-o OUT.pdf]\n"
    "  the results report of a grading run: reads NAME.CSV, NAME-ITEMS.CSV,\n"
    "  NAME-RESPONSES.CSV and NAME-PAIRS.CSV (NAME is the grade file's name without\n"
    "  .GRA) and writes NAME-REPORT.pdf, or OUT.pdf\n";

struct Options {
  std::string name;
  std::string output;
  Paper paper = Paper::kLetter;
};

std::string UpperCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool ParseArguments(const std::vector<std::string>& args, Options& o, std::string& error) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--paper" || a.starts_with("--paper=")) {
      std::string value;
      if (a == "--paper") {
        if (i + 1 == args.size()) {
          error = "--paper NEEDS A PAPER SIZE, letter OR a4";
          return false;
        }
        value = args[++i];
      } else {
        value = a.substr(8);
      }
      if (value == "letter") {
        o.paper = Paper::kLetter;
      } else if (value == "a4" || value == "A4") {
        o.paper = Paper::kA4;
      } else {
        error = "UNKNOWN PAPER SIZE \"" + value + "\", USE letter OR a4";
        return false;
      }
    } else if (a == "-o") {
      if (i + 1 == args.size()) {
        error = "-o NEEDS THE NAME OF THE PDF";
        return false;
      }
      o.output = args[++i];
    } else if (a.size() > 1 && a.front() == '-') {
      error = "UNKNOWN OPTION " + a;
      return false;
    } else {
      names.push_back(a);
    }
  }
  if (names.size() != 1) {
    error = names.empty() ? "NO GRADING RUN NAMED" : "MORE THAN ONE GRADING RUN NAMED";
    return false;
  }
  o.name = BaseName(names[0]);
  if (o.output.empty()) o.output = DefaultReportName(o.name);
  return true;
}

// Writes the report whole or not at all: it goes to a temporary file beside the output and
// replaces the old report only when it is complete, so a full disk leaves the old one.
bool WriteWhole(const std::string& path, const std::string& data, std::string& error) {
  OutputFile f;
  if (!f.begin(path) || !f.write(data) || !f.commit(false)) {
    error = UpperCase(f.error());
    return false;
  }
  return true;
}

}  // namespace

std::string BaseName(const std::string& name) {
  for (std::string_view ext : {".GRA", ".gra", ".CSV", ".csv"})
    if (name.size() > ext.size() && name.ends_with(ext)) return name.substr(0, name.size() - ext.size());
  return name;
}

std::string DefaultReportName(const std::string& base) { return base + "-REPORT.pdf"; }

int RunReportTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (std::optional<int> status =
          tools::AnswerHelpOrVersion(args, "mcexam-report", kUsage, out, 1))
    return *status;
  Options o;
  std::string error;
  if (!ParseArguments(args, o, error)) {
    err << "mcexam-report: " << error << "\n" << kUsage;
    return 1;
  }
  GradingResults results;
  try {
    results = ReadGradingResults(o.name);
  } catch (const InputError& e) {
    err << "mcexam-report: " << e.what() << "\n";
    return 1;
  }
  // The run's name as the report shows it, without the directory it was found in.
  results.name = std::filesystem::path(o.name).filename().string();
  std::string pdf;
  int pages = 0;
  if (!RenderReport(results, o.paper, pdf, pages, error) || !WriteWhole(o.output, pdf, error)) {
    err << "mcexam-report: CANNOT WRITE THE REPORT " << o.output << ": " << error << "\n";
    return 1;
  }
  out << "mcexam-report: " << o.output << ": " << pages << (pages == 1 ? " page, " : " pages, ")
      << (o.paper == Paper::kA4 ? "A4" : "letter") << "\n";
  return 0;
}

}  // namespace mcexam::report
