// The usage and the version of a tool.
#include "command_line/tool_info.h"

#include <ostream>

#ifndef MCEXAM_VERSION
#define MCEXAM_VERSION "unknown"
#endif

namespace mcexam::tools {

std::string_view ToolVersion() { return MCEXAM_VERSION; }

std::optional<int> AnswerHelpOrVersion(const std::vector<std::string>& args,
                                       std::string_view program, std::string_view usage,
                                       std::ostream& out, int failed) {
  for (const std::string& a : args) {
    // A later word is no longer an option: "-- --help" yields nullopt.
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      out << usage << std::flush;
    } else if (a == "--version") {
      out << program << " " << ToolVersion() << "\n" << std::flush;
    } else {
      continue;
    }
    // Reached only after a match, so the first one wins: "--version --help" prints just the
    // version. The flush above brings a write failure into the stream state before it is tested.
    return out ? 0 : failed;
  }
  return std::nullopt;
}

}  // namespace mcexam::tools
