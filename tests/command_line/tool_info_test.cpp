// The usage and the version of the tools, and their exit status when they cannot be shown.
#include "command_line/tool_info.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace mcexam::tools {
namespace {

TEST(AnswerHelpOrVersion, UsageVersionOrNothing) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> status;
    std::string shown;
  };
  const std::string version = "mcexam-x " + std::string(ToolVersion()) + "\n";
  for (const Case& c : std::vector<Case>{
           {{"--help"}, 0, "usage\n"},
           {{"A.QUE", "-h"}, 0, "usage\n"},
           {{"--version", "--help"}, 0, version},
           {{"A.QUE", "-o", "B.pdf"}, std::nullopt, ""},
           {{"--", "--help"}, std::nullopt, ""},  // after "--" a word is a name
       }) {
    std::ostringstream out;
    EXPECT_EQ(AnswerHelpOrVersion(c.args, "mcexam-x", "usage\n", out, 7), c.status) << c.args[0];
    EXPECT_EQ(out.str(), c.shown) << c.args[0];
  }
  // A screen that cannot be written: the failure's status.
  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  EXPECT_EQ(AnswerHelpOrVersion({"--help"}, "mcexam-x", "usage\n", broken, 7), 7);
}

}  // namespace
}  // namespace mcexam::tools
