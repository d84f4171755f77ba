// The text line printer: prints stored text on the listing (unit 12) as lines of 80
// characters, typesetting superscripts, overbars, arrows and subscripts written with
// two-character markers, numbering the first line as the job needs and double spacing
// when asked. Every question, option block, exam header and deck listing goes through it.
#pragma once

#include <string_view>

#include "tables/run.h"

namespace mcexam {

// Prints TEXT(J1..J2) in lines of 80 counted from J1, nothing when J2 < J1. NUM, when not
// 0, is printed in front of the first line: the exam number (with the weight when it is
// not 1), the right answers on the grading master copy, the card number in the deck
// listing, as JMODE says. Adds the printed lines to NLINE.
void PrintText(Run& run, Span1<const char> TEXT, int J1, int J2, int NUM);

// The same for a text held in a string (an 80-character line such as a notice line).
inline void PrintText(Run& run, std::string_view TEXT, int J1, int J2, int NUM) {
  PrintText(run, Span1<const char>(TEXT.data(), static_cast<int>(TEXT.size())), J1, J2, NUM);
}

}  // namespace mcexam
