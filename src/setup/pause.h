// The pauses of the set-up dialogue: after a message the program waits for the operator
// before it goes on or ends, so that the message can be read. A closed keyboard ends the
// run with the record layer's end-of-file message instead of waiting for ever.
#pragma once

#include <cstdint>

#include "records/fixed_text.h"
#include "records/records.h"

namespace mcexam {

// Waits for one line from the keyboard.
inline void PauseForLine(Records& io) {
  Text<1> line;
  io.read(kKeyboard, "(A)", line);
}

// Waits for one number from the keyboard (free-form input).
inline void PauseForNumber(Records& io) {
  std::int32_t number = 0;
  io.read_free(kKeyboard, number);
}

}  // namespace mcexam
