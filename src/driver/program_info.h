// The program's own information: the usage shown for --help and the version shown for
// --version, each on the screen alone, with no file read or written.
#pragma once

#include <string_view>

#include "tables/run.h"

namespace mcexam {

// The version of the program, as the build gives it.
std::string_view ProgramVersion();

// When the first word of the command line is exactly --help or --version, writes the usage
// or the version on the screen and returns true. Any other first word (or none) is left
// for the menu, which takes it as the bank or menu name, and false is returned.
bool WriteProgramInfo(Run& run);

}  // namespace mcexam
