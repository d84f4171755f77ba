// The layout notation: layouts the parser refuses.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "records/records.h"
#include "records/records_fixture.h"

namespace mcexam {
namespace {

using testing::CrLf;
using testing::EndStatus;
using testing::FileFixture;
using testing::Lines;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Spaces;
using testing::V;
using testing::WriteFile;
using testing::Written;
using testing::WrittenFree;

// A fault in a layout is thrown as std::logic_error, where bad or missing input is reported by the
// status of try_read.
TEST(Layouts, MalformedLayoutsAreProgramFaults) {
  for (const char* bad : {"(I3", "I3)", "(Q3)", "('open)", "(F5)", "()"})
    EXPECT_THROW(layout(bad), std::logic_error) << bad;
  EXPECT_THROW(Written("(I3)", "text"), std::logic_error);
  EXPECT_THROW(Written("(A)", 3), std::logic_error);
  // A literal takes no item, so going round this layout again would never use up the 3.
  EXPECT_THROW(Written("(' X')", 3), std::logic_error);
  // A reversion that would take no item, on output and on input.
  EXPECT_THROW(Written("(I3,(' X'))", 1, 2), std::logic_error);
  // Two full lines are supplied, so the throw cannot come from running out of input: I3 takes a,
  // and then (2X) skips columns without ever filling b.
  std::istringstream kbd("  1\n  2\n");
  std::ostringstream scr;
  Records io(kbd, scr, ".");
  std::int32_t a = 0, b = 0;
  EXPECT_THROW(io.try_read(kKeyboard, "(I3,(2X))", a, b), std::logic_error);
}

}  // namespace
}  // namespace mcexam
