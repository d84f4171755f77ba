// The set-up menu: base name, menu file, the previous run's parameters, item changes and
// acceptance with the run's files opened.
#pragma once

#include <string_view>

#include "tables/run.h"

namespace mcexam {

// Fills the run parameters (IX, IY, NEXAM, NQ, IANSF, JOBNAM, QFNAME), DRANS, WT, IALPHA
// and SGLSPC of `run` and opens the run's files: unit 3 (question bank), 11 (answer-key
// file), 12 (listing) and, for grading, 4, 7, 13 and 14. Returns only when the user
// accepted the menu; "S" at the menu ends the run. The end of the keyboard input accepts
// as an empty line does; when that acceptance is refused the run ends, since the menu
// would come back with no answer but the same.
void RunMenu(Run& run);

// The new value in an answer that changes an item ("n,value" or "n value"): the number ends
// at the first blank or ",", and the value is what follows that one separator, up to the
// next blank or ",". Empty when there is none: the item is then left as it is.
std::string_view ChangedItemValue(std::string_view answer);

// The three prompts under a menu and the answer line (64 characters). At the end of the
// keyboard input the answer is empty and `ended` is set; the keyboard's end is cleared so
// that a later read may try it again.
Text<64> AskForChange(Records& io, bool* ended = nullptr);

// The two lines on the limit of exam versions (the exam code counts up to 3124).
void WriteVersionLimit(Records& io);

}  // namespace mcexam
