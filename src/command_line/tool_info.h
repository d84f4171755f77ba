// What every tool beside the program understands before its own words: --help (or -h) shows
// the usage and --version the version, and nothing else is done.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mcexam::tools {

// The version of the tools, the program's.
std::string_view ToolVersion();

// When the words (before a "--", which ends the options) ask for the usage or the version:
// writes it on `out` and gives the exit status, 0 when the text could be written and
// `failed` when not; otherwise nothing.
std::optional<int> AnswerHelpOrVersion(const std::vector<std::string>& args,
                                       std::string_view program, std::string_view usage,
                                       std::ostream& out, int failed);

}  // namespace mcexam::tools
