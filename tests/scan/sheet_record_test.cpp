// The record of a sheet in the text sheet layout, column by column, and its review notes.
#include "scan/sheet_record.h"

#include <gtest/gtest.h>

#include <string>

#include "grading/sheet_records.h"

namespace mcexam::scan {
namespace {

namespace geometry = mcexam::sheet_geometry;

// Builds one column's decision from the character it should read as: a space is a blank column,
// '?' a column with several marks, any other character a single clear mark.
ColumnDecision Read(char value) {
  ColumnDecision d;
  d.value = value;
  d.verdict = value == ' ' ? Verdict::kBlank : value == '?' ? Verdict::kMultiple : Verdict::kMarked;
  // These are bubble positions counted from 0, not printed values: the notes below show the same
  // {0, 2} as "0, 2" in the student number but as "1, 3" in a question.
  if (value == '?') d.marked = {0, 2};
  return d;
}

// Decisions that read `text` for each field, one character per column.
SheetDecisions Decisions(const std::string& name, const std::string& number,
                         const std::string& section, const std::string& code,
                         const std::string& exam, const std::string& answers) {
  SheetDecisions d;
  // Must keep the order of the layout's fields, since f indexes both; d[4] is thus the exam code
  // and d[5] the answers.
  const std::string* texts[] = {&name, &number, &section, &code, &exam, &answers};
  for (std::size_t f = 0; f < d.size(); ++f) {
    std::string t = *texts[f];
    // Gives every column a decision: short text is padded with blanks, and text longer than the
    // field is cut.
    t.resize(geometry::Layout().fields[f].columns.size(), ' ');
    for (char c : t) d[f].push_back(Read(c));
  }
  return d;
}

TEST(SheetRecord, EveryFieldInItsColumns) {
  const std::string answers =
      "12345 1234?1234512345543215432154321 5432154321123451234512345123451234";
  SheetDecisions d = Decisions("LEE ANN", "2004123?7", "12", "5", "21345", answers);
  std::string record = TextRecord(d);
  EXPECT_EQ(record.size(), static_cast<std::size_t>(geometry::kTextRecordLength));
  EXPECT_EQ(record,
            mcexam::testing::TextSheetRecord("LEE ANN", "2004123?7", "12", "5", "21345", answers));
}

TEST(SheetRecord, NotesForWhatAPersonMustLookAt) {
  SheetDecisions d = Decisions("LEE", "20?4", "", "", "2 3", "1?3");
  d[5][0].verdict = Verdict::kUnclear;  // an answer read, yet flagged: never in a clean value
  d[5][0].value = '?';
  d[5][0].marked = {0};
  d[5][0].doubtful = {3};
  // This column was blank in "2 3"; as an unclear one it gets its own note, so only columns 4 and
  // 5 are listed as unmarked.
  d[4][1].verdict = Verdict::kUnclear;
  d[4][1].value = '?';
  d[4][1].doubtful = {4};
  std::vector<ReviewNote> notes = ReviewNotes(d);
  std::vector<std::string> lines;
  for (const ReviewNote& n : notes) lines.push_back(n.where + ": " + n.what);
  // The comparison also fixes the order: fields as in the layout, with the exam code's missing
  // columns after its single-column notes.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "STUDENT NUMBER COLUMN 3: TWO OR MORE MARKS (0, 2) READ AS ?, WHICH "
                       "GRADING TAKES FOR 0",
                       "EXAM CODE COLUMN 2: A MARK NEITHER CLEARLY MADE NOR CLEARLY EMPTY (5) "
                       "READ AS ?: THE EXAM CODE IS NOT VALID",
                       "EXAM CODE: NO MARK IN COLUMNS 4, 5: THE EXAM CODE IS INCOMPLETE",
                       "QUESTION 1: A MARK (1) BESIDE A LIGHTER ONE (4): AN ERASURE? READ AS ?",
                       "QUESTION 2: TWO OR MORE MARKS (1, 3) READ AS ?",
                   }));
  // Blanks in the name, student number, sections and answers call for no note as long as the exam
  // code is complete.
  EXPECT_TRUE(ReviewNotes(Decisions("LEE", "2004", "", "", "21345", "123")).empty());
}

}  // namespace
}  // namespace mcexam::scan
