// The command of mcexam-report: the grading run's CSV files in, the results report out,
// with the messages and exit status of the program.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mcexam::report {

// Runs the tool on its command-line words after the program name: NAME, --paper
// letter|a4 and -o OUT.pdf. Returns the exit status, 0 when the report was written and 1
// with a message on `err` otherwise.
int RunReportTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The base name of the grading run's files: NAME as given, or without the extension when a
// grade file or its CSV file was named (PHYS1.GRA, PHYS1.CSV).
std::string BaseName(const std::string& name);

// The report's name when none is given: NAME-REPORT.pdf.
std::string DefaultReportName(const std::string& base);

}  // namespace mcexam::report
