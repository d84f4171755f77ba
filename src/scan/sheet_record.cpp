// The text sheet record from the column decisions, and the review notes.
#include "scan/sheet_record.h"

namespace mcexam::scan {

namespace geometry = mcexam::sheet_geometry;

namespace {

// Gives the words that open the `where` of a review note. The answers are named QUESTION, because
// ReviewNotes counts them by question and not by column.
const char* FieldWords(geometry::Field f) {
  switch (f) {
    case geometry::Field::kName:
      return "NAME";
    case geometry::Field::kStudentNumber:
      return "STUDENT NUMBER";
    case geometry::Field::kSectionNumber:
      return "SECTION NUMBER";
    case geometry::Field::kSectionCode:
      return "SECTION CODE";
    case geometry::Field::kExamCode:
      return "EXAM CODE";
    case geometry::Field::kAnswers:
      return "QUESTION";
  }
  // Reached only by a value outside the cases above; the note then starts without a field name.
  return "";
}

// Each bubble is a 0-based index into `values`, so with "12345" the bubbles 0 and 3 give "1, 4".
// An index outside `values` adds no character.
std::string Values(const std::vector<int>& bubbles, std::string_view values) {
  std::string out;
  for (int b : bubbles) {
    if (!out.empty()) out += ", ";
    if (b >= 0 && static_cast<std::size_t>(b) < values.size())
      out += values[static_cast<std::size_t>(b)];
  }
  return out;
}

}  // namespace

// Starts from a record of blanks, so a column that no decision fills, such as a separator, stays
// blank.
std::string TextRecord(const SheetDecisions& decisions) {
  std::string record(geometry::kTextRecordLength, ' ');
  for (std::size_t f = 0; f < decisions.size(); ++f)
    for (std::size_t c = 0; c < decisions[f].size(); ++c) {
      // TextColumn counts from 1 and the string from 0. A column outside the record is passed
      // over, as writing it would go past the string.
      int column = geometry::TextColumn(geometry::kFields[f], static_cast<int>(c));
      if (column >= 1 && column <= geometry::kTextRecordLength)
        record[static_cast<std::size_t>(column - 1)] = decisions[f][c].value;
    }
  return record;
}

std::vector<ReviewNote> ReviewNotes(const SheetDecisions& decisions) {
  std::vector<ReviewNote> notes;
  const geometry::SheetLayout& layout = geometry::Layout();
  for (std::size_t f = 0; f < decisions.size(); ++f) {
    const geometry::Field field = geometry::kFields[f];
    const std::string_view values = layout.fields[f].values;
    std::string unmarked;  // the exam code's columns without a mark
    for (std::size_t c = 0; c < decisions[f].size(); ++c) {
      const ColumnDecision& d = decisions[f][c];
      // Collected before the flagged() test, so that a blank exam-code column is reported whatever
      // that test says. Columns 2 and 4 give "2, 4".
      if (d.verdict == Verdict::kBlank && field == geometry::Field::kExamCode)
        unmarked += (unmarked.empty() ? "" : ", ") + std::to_string(c + 1);
      if (!d.flagged()) continue;
      std::string where = FieldWords(field);
      where += field == geometry::Field::kAnswers ? " " : " COLUMN ";
      where += std::to_string(c + 1);
      std::string what;
      if (d.verdict == Verdict::kMultiple)
        what = "TWO OR MORE MARKS (" + Values(d.marked, values) + ")";
      else if (!d.marked.empty())
        what = "A MARK (" + Values(d.marked, values) + ") BESIDE A LIGHTER ONE (" +
               Values(d.doubtful, values) + "): AN ERASURE?";
      else
        what = "A MARK NEITHER CLEARLY MADE NOR CLEARLY EMPTY (" + Values(d.doubtful, values) + ")";
      what += " READ AS ?";
      if (field == geometry::Field::kStudentNumber) what += ", WHICH GRADING TAKES FOR 0";
      if (field == geometry::Field::kExamCode) what += ": THE EXAM CODE IS NOT VALID";
      notes.push_back({std::move(where), std::move(what)});
    }
    // One note covers the whole exam code. The length tells one column from several: "3" has one
    // character, "2, 4" has four. This holds while the code has fewer than ten columns.
    if (!unmarked.empty())
      notes.push_back(
          {"EXAM CODE", (unmarked.size() == 1 ? "NO MARK IN COLUMN " : "NO MARK IN COLUMNS ") +
                            unmarked + ": THE EXAM CODE IS INCOMPLETE"});
  }
  return notes;
}

}  // namespace mcexam::scan
