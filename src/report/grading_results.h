// What a grading run wrote for spreadsheets, read back for the report: the sheets
// (NAME.CSV), the item statistics (NAME-ITEMS.CSV), the response matrix
// (NAME-RESPONSES.CSV) and the flagged pairs (NAME-PAIRS.CSV).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace mcexam::report {

struct SheetRow {
  std::string section_code, section_number, student, name, exam_code;
  long exam_number = 0;
  std::optional<long> score;  // none for a sheet not graded
  std::string status;         // "graded", "code not produced", "same code", ...
};

inline constexpr int kAnswerCodes = 6;  // answers 0 (blank) to 5

struct ItemRow {
  int question = 0;
  int key = 0;                // 0 to 7; 6 an invalid question, 7 every answer counts
  std::optional<int> second;  // the second accepted answer
  double weight = 0;
  int graded = 0;                          // graded sheets that carried the question
  std::array<int, kAnswerCodes> answers{};  // answers 0..5 chosen by the class
  std::array<int, kAnswerCodes> top{};      // ... and by the top 27 per cent
  int top_sheets = 0;                       // top-group sheets that carried it
  int percent_right = 0;
  std::optional<double> p;  // fraction right; none for a question not judged
  int discrimination = 0;
  std::string verdict;      // "OK", "TOO EASY?", "TOO HARD?", "CHECK ANSWER", "" not judged
  std::optional<double> point_biserial, alpha_if_deleted;
};

struct PairRow {
  std::string check;  // "same marks" or "same wrong answers"
  struct Sheet {
    long record = 0;
    std::string student, name, exam_code;
  } first, second;
  int count = 0, threshold = 0, compared = 0;
};

struct GradingResults {
  std::string name;  // the base name the files were found under
  std::vector<SheetRow> sheets;
  std::vector<ItemRow> items;
  std::optional<double> kr20, alpha;
  int alpha_questions = 0;
  long max_score = 0;
  std::vector<PairRow> pairs;  // the first kListedPairs pairs of the file
  long pairs_on_marks = 0, pairs_on_wrong_answers = 0;  // all the file holds
};

// The most pairs the report lists; all are counted.
inline constexpr std::size_t kListedPairs = 500;

// The four files' names from the base name NAME: NAME.CSV, NAME-ITEMS.CSV, ...
std::string SheetsFile(const std::string& name);
std::string ItemsFile(const std::string& name);
std::string ResponsesFile(const std::string& name);
std::string PairsFile(const std::string& name);

// Reads the four files of the run with base name `name`. An InputError names the file and
// line of the first fault, also when the files do not belong to one run (another number
// of graded sheets or of questions).
GradingResults ReadGradingResults(const std::string& name);

}  // namespace mcexam::report
