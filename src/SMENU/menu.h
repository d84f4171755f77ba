// The set-up menu: base name, menu file, the previous run's parameters, item changes and
// acceptance with the run's files opened.
#pragma once

#include "driver/run.h"

namespace mcexam {

// Fills the run parameters, DRANS and WT of `run` and opens the run's files; returns only
// when the user accepted the menu.
void RunMenu(Run& run);

}  // namespace mcexam
