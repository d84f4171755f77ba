// The reading pass of grading: the answer-sheet records of both layouts read into the sheet
// table, ordered by name, by exam number and by exam code, and listed as they were read.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/records.h"
#include "tables/grading_tables.h"
#include "tables/exam_tables.h"

namespace mcexam {

// Kind of answer-sheet file: a text file of one record per sheet; any other kind is the
// converted scanner file.
inline constexpr int kTextSheets = 4;

// Reading pass: reads up to NEXAM sheets from unit 4 (IANSF = 4 the text layout, else the
// converted scanner file), orders them, decodes their exam codes and lists them on unit 12.
void RCDCHK(Records& io, const ExamTables& t, SheetTable& s, int NEXAM, int NQ, int IANSF);

// Marks of one sheet: ANSWER(1..N) from the packed pairs ANPACK (tens digit first).
void UnpackAnswers(Span1<std::int16_t> ANSWER, int N, Span1<const std::int16_t> ANPACK);

// Counts the blank (0 or less) and multiple (6 or more) marks among ANSWER(1..N) and writes
// each count that is above 0 on `unit`.
void CountBlankMulti(Records& io, int unit, Span1<const std::int16_t> ANSWER, int N);

// The name as the four fields of a name layout such as "(3A4,A2)".
struct NameFields {
  std::string_view w1, w2, w3, w4;
};
NameFields NameWords(const Text<kNameLength>& name);

// Key rows that order names by character code from the left (0 to 255, a blank before
// letters and digits) when compared as signed integers: four characters to a row, the
// first one the most significant, the last row padded with blanks.
void NameKeys(const Text<kNameLength>& name, std::int32_t (&rows)[4]);

}  // namespace mcexam
