// The results of a grading run for spreadsheets and course-management systems: the grades
// and the item statistics as CSV files (RFC 4180) beside the grade file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"
#include "tables/exam_tables.h"
#include "tables/grading_tables.h"

namespace mcexam {

// A field as a CSV file holds it: quoted, with its quotes doubled, when it holds a comma, a
// quote or a line end.
std::string CsvField(std::string_view text);

// The fields as one CSV record, each as CsvField makes it, separated by commas.
std::string CsvRow(const std::vector<std::string>& fields);

// A real number with d decimals, without padding.
std::string CsvDecimal(double v, int d);

// One CSV record built field by field, in a buffer used again for every row: a full class
// has some half a million fields, most of them a digit or two. Fields are what CsvRow makes
// of them.
class CsvLine {
 public:
  void clear() {
    text_.clear();
    fields_ = 0;
  }
  // A text, quoted as CsvField quotes it.
  void text(std::string_view f);
  // A text known to need no quotes (a number written elsewhere, a word of the program's).
  // Fields are short: they are copied a character at a time, with their comma.
  void plain(std::string_view f) {
    const bool comma = fields_++ > 0;
    char* p = text_.extend(f.size() + (comma ? 1 : 0));
    if (comma) *p++ = ',';
    for (char c : f) *p++ = c;
  }
  void number(long v);
  std::string_view view() const { return text_.view(); }

 private:
  void separate() {
    if (fields_++ > 0) text_.append(",");
  }
  RecordBuffer text_;
  int fields_ = 0;
};

// Connects `unit` to the file named like the grade file (unit 7) with `suffix` in place of
// its extension, beside it; the run ends with a message when it cannot be opened.
void OpenBesideGradeFile(Records& io, int unit, const std::string& suffix);

// NAME.CSV and NAME-ITEMS.CSV beside the grade file NAME.GRA (unit 7): one row per sheet in
// the order of the score list in name order, and one row per bank question with the last
// rows for KR-20, alpha and the maximum score; then NAME-RESPONSES.CSV and NAME-PAIRS.CSV.
void WriteGradeExports(Records& io, const ExamTables& t, const SheetTable& s, const GradeTables& g,
                       int NQ);

}  // namespace mcexam
