// A record of the text answer-sheet file, built from its fields: for the tests, the fuzz
// targets, the soak test and the grading benchmark alike.
#pragma once

#include <cstddef>
#include <string>

namespace mcexam::testing {

// Name (14 columns), student number (9), section number (4), section code (2), a blank, the
// exam code (5), then the 74 marks, two columns to a pair, with the unread columns 46, 57,
// 68, 89 and 100 blank before pairs 6, 11, 16, 26 and 31. Without a line end.
inline std::string TextSheetRecord(const std::string& name, const std::string& id,
                                   const std::string& section, const std::string& code,
                                   const std::string& exam_code, const std::string& marks) {
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  std::string r =
      pad(name, 14) + pad(id, 9) + pad(section, 4) + pad(code, 2) + " " + pad(exam_code, 5);
  const std::string m = pad(marks, 74);
  for (int p = 0; p < 37; ++p) {
    if (p == 5 || p == 10 || p == 15 || p == 25 || p == 30) r += ' ';
    r += m.substr(static_cast<std::size_t>(2 * p), 2);
  }
  return r;
}

}  // namespace mcexam::testing
