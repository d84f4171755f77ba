// The command of mcexam-scan: scans in, the text sheet file out, with the review on the
// screen and, if asked for, in a PDF.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mcexam::scan {

// Runs the tool on its command-line words after the program name. Returns the exit status:
// 0 every page read without a flag, 1 something listed for review or a page skipped, 2 an
// input that cannot be read or an output that cannot be written.
int RunScanTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mcexam::scan
