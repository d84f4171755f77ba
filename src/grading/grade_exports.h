// The results of a grading run for spreadsheets and course-management systems: the grades
// and the item statistics as CSV files (RFC 4180) beside the grade file.
#pragma once

#include <string>
#include <string_view>

#include "tables/run.h"

namespace mcexam {

// A field as a CSV file holds it: quoted, with its quotes doubled, when it holds a comma, a
// quote or a line end.
std::string CsvField(std::string_view text);

// NAME.CSV and NAME-ITEMS.CSV beside the grade file NAME.GRA (unit 7): one row per sheet in
// the order of the score list in name order, and one row per bank question with a last row
// for KR-20.
void WriteGradeExports(Run& run, int NQ);

}  // namespace mcexam
