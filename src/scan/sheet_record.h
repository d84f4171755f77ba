// The record of one sheet in the text sheet layout that grading reads, and the notes for the
// person who checks the sheet: every column decided "?", and an exam code left incomplete
// (grading could not tell the version).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "scan/mark_decision.h"
#include "sheet_geometry/sheet_geometry.h"

namespace mcexam::scan {

// Per field (in the order of sheet_geometry::kFields), the decision of every column.
using SheetDecisions = std::array<std::vector<ColumnDecision>, sheet_geometry::kFieldCount>;

// The record: name, student number, section number and code, a blank, the exam code, then
// the 74 answers in pairs with a blank between groups; kTextRecordLength columns, no line
// end. Each column's character is its decision's: the value, a blank or "?".
std::string TextRecord(const SheetDecisions& decisions);

struct ReviewNote {
  std::string where;  // "QUESTION 12", "STUDENT NUMBER COLUMN 3", ...
  std::string what;   // "TWO OR MORE MARKS (1, 4)", ...
};

// What the decisions leave for a person to look at, field by field in record order.
std::vector<ReviewNote> ReviewNotes(const SheetDecisions& decisions);

}  // namespace mcexam::scan
