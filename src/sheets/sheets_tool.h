// The command of mcexam-sheets: a question bank in, a PDF of answer sheets and the JSON of
// their geometry out, with the messages and exit status of the tool.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mcexam::sheets {

namespace tool_status {
inline constexpr int kOk = 0;
inline constexpr int kBadInput = 1;     // a bad command line, bank or answer-key file
inline constexpr int kCannotWrite = 2;  // the PDF or the JSON cannot be written
}  // namespace tool_status

// Runs the tool on its command-line words after the program name. Returns the exit status.
int RunSheetsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The PDF's name when none is given: NAME-SHEETS.pdf beside the bank NAME.QUE.
std::string DefaultSheetsName(const std::string& bank);
// The geometry file's name beside the PDF: ".json" in place of ".pdf" (of any case); ""
// when the name does not end in ".pdf".
std::string GeometryName(const std::string& pdf);
// The answer-key file of the bank: NAME.ANS beside it, or NAME.ans when only that exists.
std::string AnswerKeyName(const std::string& bank);

}  // namespace mcexam::sheets
