// The students' answer file of a grading run: finding which of the reader's files exists,
// converting a raw reader file into the ".SAN" form, and opening the files of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/fixed_text.h"
#include "records/records.h"

namespace mcexam {

// What item 4 shows when no answer file was found; it names no file.
inline constexpr std::string_view kNoAnswerFile = "student_answers_NOT_FOUND";

// Menu item 4 taken apart: NAME.EXT:CC names the file NAME.EXT and the section code CC.
// The file name ends at the first ":" after the "." that ends its base (the first "." after
// the last "/"); without such a ":" the whole item is the name and the code is blank.
struct AnswerFileItem {
  Text<40> name;  // the file name
  Text<40> base;  // the name up to the "." of its base (the whole name without one)
  Text<3> ext;    // the three characters after that ".", blank without one
  bool has_dot = false;
  std::string suffix;  // ":CC" as written after the name, kept when the name changes
  Text<2> code;        // the section code, blank when none is given
};
AnswerFileItem SplitAnswerItem(const Text<40>& item);

// Items 9 and 10 as an earlier run recorded them: the seeds as IX:IY, and the number of
// versions when it is above 1.
void TakeOverSeedsAndCount(Text<40>& item9, Text<40>& item10, std::int32_t IX, std::int32_t IY,
                           std::int32_t NEXAM);

// Before a menu display of a grading run: probes item 4 along the chain SAN, OIR, DSA,
// TXT until a file with at least one record is found, rewriting the extension of item 4
// at each failed probe. A ".SAN" file's header gives NEXAM, IALPHA, NDBLSP and the seeds
// (items 9 and 10); then true is returned.
bool FindAnswerFile(Records& io, Text<40>& item4, Text<40>& item9, Text<40>& item10,
                    std::int32_t& NEXAM, int& IALPHA, std::int32_t& NDBLSP, std::int32_t& IANSF);

// At acceptance of a grading run: converts a raw reader file named by item 4 into a
// ".SAN" file (item 4 then names it) and opens units 4, 7, 13 and 14. Returns false, after
// its message and a pause, when item 4 names no usable file.
bool ConvertAnswerFile(Records& io, Text<40>& item4, const Text<40>& item5, std::int32_t IX,
                       std::int32_t IY, std::int32_t NEXAM, std::int32_t NQ, int IALPHA,
                       std::int32_t NDBLSP, std::int32_t& IANSF);

// Copies the raw records of unit 8 to unit 9 as record pairs, "*" made "7", keeping only
// the records of section `code` unless it is blank.
void FilterAnswerRecords(Records& io, const Text<2>& code);

}  // namespace mcexam
