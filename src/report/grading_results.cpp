// Reading the grading run's CSV files. Columns are found by their names in the header, so
// a column added later does not move the others; the figure rows at the end of the item
// file are found by their labels.
#include "report/grading_results.h"

#include <algorithm>
#include <cstdlib>

#include "report/csv_reader.h"

namespace mcexam::report {

namespace {

// Scores are 32-bit integers in the grading run; beyond this a file is not one it wrote.
constexpr long kLargestScore = 2147483647;

// "1 QUESTION", "2 QUESTIONS".
std::string Counted(std::size_t n, const std::string& what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "S");
}

[[noreturn]] void Fault(const CsvTable& t, std::size_t row, const std::string& what) {
  throw InputError(t.where(row) + what);
}

// The upper limit fits an int, so the cast loses nothing. An empty field is a fault too, raised by
// IntField.
int Count(const CsvTable& t, std::size_t row, std::size_t column) {
  long v = IntField(t, row, column);
  if (v < 0 || v > 1000000000)
    Fault(t, row, "THE COUNT " + std::to_string(v) + " IN COLUMN \"" + t.header[column] +
                      "\" IS OUT OF RANGE");
  return static_cast<int>(v);
}

std::vector<SheetRow> ReadSheets(const CsvTable& t) {
  // Columns are looked up before any row is read, so a missing one is a fault even in a file
  // without records.
  const std::size_t code = t.column("section code"), number = t.column("section number"),
                    student = t.column("student number"), name = t.column("name"),
                    exam_code = t.column("exam code"), exam = t.column("exam number"),
                    score = t.column("score"), status = t.column("status");
  std::vector<SheetRow> sheets;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const auto& f = t.rows[r];
    SheetRow s{f[code], f[number], f[student], f[name], f[exam_code],
               IntField(t, r, exam), OptionalIntField(t, r, score), f[status]};
    if (s.status.empty()) Fault(t, r, "A SHEET WITHOUT A STATUS");
    if (s.score && std::labs(*s.score) > kLargestScore)
      Fault(t, r, "THE SCORE " + f[score] + " IS OUT OF RANGE");
    // A score is present exactly when the status is "graded". CheckResponses relies on this when
    // it takes the sheets with a score as the graded ones.
    if ((s.status == "graded") != s.score.has_value())
      Fault(t, r, s.score ? "A SCORE FOR A SHEET THAT WAS NOT GRADED"
                          : "A GRADED SHEET WITHOUT A SCORE");
    sheets.push_back(std::move(s));
  }
  return sheets;
}

// Digits only: "12" is a question, while "KR-20", "-1" and an empty label are not and end the run
// of questions.
bool IsQuestionRow(const std::string& first) {
  return !first.empty() && first.find_first_not_of("0123456789") == std::string::npos;
}

// One row index runs through two loops: the questions up to the first label that is not a number,
// then the figures. A question row after a figure is therefore a fault, as the second loop accepts
// only the four labels.
void ReadItems(const CsvTable& t, GradingResults& g) {
  const std::size_t question = t.column("question"), key = t.column("key"),
                    second = t.column("second answer"), weight = t.column("weight"),
                    graded = t.column("graded sheets"), right = t.column("per cent right"),
                    p = t.column("p"), disc = t.column("discrimination"),
                    verdict = t.column("verdict"), pbis = t.column("point-biserial"),
                    deleted = t.column("alpha if deleted"), top_sheets = t.column("top sheets");
  std::array<std::size_t, kAnswerCodes> answers{}, top{};
  for (int a = 0; a < kAnswerCodes; ++a) {
    answers[static_cast<std::size_t>(a)] = t.column("answer " + std::to_string(a));
    top[static_cast<std::size_t>(a)] = t.column("top answer " + std::to_string(a));
  }
  std::size_t r = 0;
  for (; r < t.rows.size() && IsQuestionRow(t.rows[r][question]); ++r) {
    ItemRow it;
    it.question = Count(t, r, question);
    // Questions must count 1, 2, 3 in row order without a gap or repeat, so the item at index i is
    // question i + 1.
    if (it.question != static_cast<int>(r) + 1)
      Fault(t, r, "QUESTION " + t.rows[r][question] + " WHERE QUESTION " + std::to_string(r + 1) +
                      " WAS TO COME");
    // Checked as a long before it is narrowed to an int.
    long k = IntField(t, r, key);
    if (k < 0 || k > 7) Fault(t, r, "THE KEY " + std::to_string(k) + " IS NOT 0 TO 7");
    it.key = static_cast<int>(k);
    // An empty field leaves the member as a new ItemRow has it.
    if (std::optional<long> d = OptionalIntField(t, r, second)) it.second = static_cast<int>(*d);
    it.weight = RealField(t, r, weight);
    it.graded = Count(t, r, graded);
    for (std::size_t a = 0; a < kAnswerCodes; ++a) {
      it.answers[a] = Count(t, r, answers[a]);
      it.top[a] = Count(t, r, top[a]);
    }
    it.top_sheets = Count(t, r, top_sheets);
    it.percent_right = static_cast<int>(IntField(t, r, right));
    // The optional figures may be empty, which is kept as no value and not as 0; the range is
    // tested only when there is one.
    it.p = OptionalRealField(t, r, p);
    if (it.p && (*it.p < 0 || *it.p > 1)) Fault(t, r, "THE FRACTION RIGHT " + t.rows[r][p] + " IS NOT 0 TO 1");
    it.discrimination = static_cast<int>(IntField(t, r, disc));
    it.verdict = t.rows[r][verdict];
    if (it.verdict != "" && it.verdict != "OK" && it.verdict != "TOO EASY?" &&
        it.verdict != "TOO HARD?" && it.verdict != "CHECK ANSWER")
      Fault(t, r, "\"" + it.verdict + "\" IS NOT A VERDICT");
    it.point_biserial = OptionalRealField(t, r, pbis);
    it.alpha_if_deleted = OptionalRealField(t, r, deleted);
    g.items.push_back(std::move(it));
  }
  // The figures of the whole test, each in a row of its own after the questions.
  bool kr20 = false, alpha = false, covered = false, top_score = false;
  // A figure row carries its value in the "key" column. The flags record that the row was seen,
  // not that it held a value: KR-20 and alpha may be empty, but their rows must be there. If a
  // label comes twice, the later row counts.
  for (; r < t.rows.size(); ++r) {
    const std::string& label = t.rows[r][question];
    if (label == "KR-20") {
      g.kr20 = OptionalRealField(t, r, key);
      kr20 = true;
    } else if (label == "alpha (sample variances)") {
      g.alpha = OptionalRealField(t, r, key);
      alpha = true;
    } else if (label == "alpha questions") {
      g.alpha_questions = Count(t, r, key);
      covered = true;
    } else if (label == "maximum score") {
      g.max_score = IntField(t, r, key);
      if (std::labs(g.max_score) > kLargestScore)
        Fault(t, r, "THE MAXIMUM SCORE " + t.rows[r][key] + " IS OUT OF RANGE");
      top_score = true;
    } else {
      Fault(t, r, "\"" + label + "\" IS NEITHER A QUESTION NUMBER NOR A FIGURE OF THE TEST");
    }
  }
  // The first absent label in this order is reported, without a line number since there is no row
  // to point to.
  for (auto [found, label] : {std::pair{kr20, "KR-20"}, {alpha, "alpha (sample variances)"},
                              {covered, "alpha questions"}, {top_score, "maximum score"}})
    if (!found) throw InputError("FILE " + t.file + ": NO ROW \"" + label + "\" AFTER THE QUESTIONS");
}

// The pairs, each row checked, the first kListedPairs kept and all counted: a class of
// blank sheets can flag every one of its millions of pairs.
void ReadPairs(const std::string& file, GradingResults& g) {
  // These indices live outside the callback, which runs once per record; they are found at the
  // first record and reused for the rest.
  std::size_t check = 0, count = 0, threshold = 0, compared = 0;
  std::size_t record[2], student[2], name[2], code[2];
  bool columns = false;
  auto find_columns = [&](const CsvTable& t) {
    check = t.column("check");
    count = t.column("count");
    threshold = t.column("threshold");
    compared = t.column("questions compared");
    for (int i = 0; i < 2; ++i) {
      // Gives " 1" and " 2", for column names such as "record 1" and "exam code 2".
      std::string n(" ");
      n += std::to_string(i + 1);
      record[i] = t.column("record" + n);
      student[i] = t.column("student number" + n);
      name[i] = t.column("name" + n);
      code[i] = t.column("exam code" + n);
    }
    columns = true;
  };
  CsvTable header = ReadCsvEach(file, [&](CsvTable& t) {
    if (!columns) find_columns(t);
    // ReadCsvEach reuses one table with a single row, so the index is 0 for every record; messages
    // still name the right line, since it sets the line anew each time.
    const auto& f = t.rows[0];
    PairRow p;
    p.check = f[check];
    if (p.check == "same marks")
      ++g.pairs_on_marks;
    else if (p.check == "same wrong answers")
      ++g.pairs_on_wrong_answers;
    else
      Fault(t, 0, "\"" + p.check + "\" IS NOT A CHECK OF THE GRADING RUN");
    // Pointers to both halves of the pair, so that one loop fills them from the columns numbered 1
    // and 2.
    PairRow::Sheet* sheet[2] = {&p.first, &p.second};
    for (int i = 0; i < 2; ++i)
      *sheet[i] = {IntField(t, 0, record[i]), f[student[i]], f[name[i]], f[code[i]]};
    p.count = Count(t, 0, count);
    p.threshold = Count(t, 0, threshold);
    p.compared = Count(t, 0, compared);
    // This comes after all the checks, so records beyond the limit are still validated and
    // counted. The two counters together can exceed the number of pairs kept.
    if (g.pairs.size() < kListedPairs) g.pairs.push_back(std::move(p));
  });
  if (!columns) find_columns(header);  // no pair: the header must still be the pairs' header
}

// The response matrix must be of the same run: a row per graded sheet of the grade list, in
// its order, and a column of answers per question of the item file.
void CheckResponses(const std::string& file, const GradingResults& g,
                    const std::string& sheets_file, const std::string& items_file) {
  // Pointers into g.sheets, valid because g is not changed here. Index r is the graded sheet that
  // record r of the matrix must match.
  std::vector<const SheetRow*> graded;
  for (const SheetRow& s : g.sheets)
    if (s.score) graded.push_back(&s);
  std::size_t rows = 0, student = 0, score = 0;
  auto check_header = [&](const CsvTable& t) {
    student = t.column("student number");
    score = t.column("score");
    std::size_t questions = 0;
    // Counts "answer 1", "answer 2" and so on up to the first name missing, wherever the columns
    // stand: a header with answers 1, 2 and 4 counts as 2 questions.
    while (std::find(t.header.begin(), t.header.end(),
                     "answer " + std::to_string(questions + 1)) != t.header.end())
      ++questions;
    if (questions != g.items.size())
      throw InputError("FILE " + t.file + ", LINE 1: " + Counted(questions, "QUESTION") +
                       " WHERE " + items_file + " HAS " + std::to_string(g.items.size()) +
                       ": THE FILES ARE NOT OF ONE GRADING RUN");
  };
  CsvTable header = ReadCsvEach(file, [&](CsvTable& t) {
    // The header is checked at the first record, before the student and score indices are used.
    if (rows == 0) check_header(t);
    const std::size_t r = rows++;
    // Must come before graded[r] is read, which would otherwise run past the end of the list.
    if (r >= graded.size())
      Fault(t, 0, "MORE GRADED SHEETS THAN " + sheets_file + " HAS: THE FILES ARE NOT OF ONE GRADING RUN");
    // The student number is compared as text, so "0123" and "123" differ; the score is compared as
    // a number.
    if (t.rows[0][student] != graded[r]->student || IntField(t, 0, score) != *graded[r]->score)
      Fault(t, 0, "STUDENT " + t.rows[0][student] + " IS NOT GRADED SHEET " + std::to_string(r + 1) +
                      " OF " + sheets_file + ": THE FILES ARE NOT OF ONE GRADING RUN");
  });
  // Without records the callback never ran, so the header is checked on the returned table.
  if (rows == 0) check_header(header);
  // Too many rows have already thrown in the callback; only too few are left to find.
  if (rows < graded.size())
    throw InputError("FILE " + file + ": " + Counted(rows, "GRADED SHEET") + " WHERE " +
                     sheets_file + " HAS " + std::to_string(graded.size()) +
                     ": THE FILES ARE NOT OF ONE GRADING RUN");
}

}  // namespace

// The suffix is added to the name as it stands: "EXAM" gives "EXAM.CSV" and "EXAM-ITEMS.CSV".
std::string SheetsFile(const std::string& name) { return name + ".CSV"; }
std::string ItemsFile(const std::string& name) { return name + "-ITEMS.CSV"; }
std::string ResponsesFile(const std::string& name) { return name + "-RESPONSES.CSV"; }
std::string PairsFile(const std::string& name) { return name + "-PAIRS.CSV"; }

// The sheets and items must be read before CheckResponses, which compares the matrix with both.
// Any fault leaves as an InputError, so a caller never gets partly read results.
GradingResults ReadGradingResults(const std::string& name) {
  GradingResults g;
  g.name = name;
  g.sheets = ReadSheets(ReadCsv(SheetsFile(name)));
  ReadItems(ReadCsv(ItemsFile(name)), g);
  CheckResponses(ResponsesFile(name), g, SheetsFile(name), ItemsFile(name));
  ReadPairs(PairsFile(name), g);
  return g;
}

}  // namespace mcexam::report
