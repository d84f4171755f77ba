// Exam codes (five digits 1..5 that number a version on paper) and the number-text
// conversions used by the menu and the loader.
#pragma once

#include <string>
#include <string_view>

#include "records/fixed_text.h"

namespace mcexam {

// The highest exam number an exam code can carry: five digits 1..5 count 0 .. 5^5 - 1.
inline constexpr int kMaxExamNumber = 3124;

// IDIR >= 0: ICODE = code of exam number N. IDIR < 0: N = exam number of ICODE, or 3126
// when ICODE is not a valid code.
void ExamCode(int& N, int& ICODE, int IDIR);

// IVAL = -11 when the text begins with a blank, else the value of its leading digits
// (0 when it does not begin with a digit). The text is taken as 40 characters, blank-padded.
void TextToInt(std::string_view TEXT, int& IVAL);

// TEXT = the decimal digits of |N|, left-justified; LEN = their count. N is 0 on return.
void IntToText(int& N, Text<40>& TEXT, int& LEN);

// The decimal digits of |value| as a string (IntToText on a copy).
std::string NumberText(int value);

// 0 when the first N characters agree, else 1 when A's first differing character has the
// smaller code, 2 when the larger.
int CompareChars(std::string_view A, std::string_view B, int N);

}  // namespace mcexam
