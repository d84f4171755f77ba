// Opening data files by name, and the command line.
#include "system/file_opening.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace mcexam {

// Cuts the name at its first blank, then searches for a dot from just past the last slash.
// "PHYS1.QUE" gives 6, while "PHYS1 .QUE" gives 0 because its dot follows the blank.
int BaseDot(std::string_view name) {
  name = name.substr(0, name.find(' '));
  std::size_t slash = name.rfind('/');
  std::size_t dot = name.find('.', slash == std::string_view::npos ? 0 : slash + 1);
  return dot == std::string_view::npos ? 0 : static_cast<int>(dot) + 1;
}

Text<64> NormalizeFileName(const Text<64>& FNAME) {
  // A name of 64 characters without "." or blank is all base.
  int D = BaseDot(FNAME.view());
  // 65 is one past the field, so a missing dot or blank never wins the minimum taken for E.
  if (D == 0) D = 65;
  int B = IndexOf(FNAME.view(), " ");
  if (B == 0) B = 65;
  int E = D < B ? D : B;
  // "PHYS1 QUE" has D = 65 and B = 6, so E = 6, J = 7 and the result is "PHYS1.QUE".
  int J = E + 1;
  while (J <= 64 && FNAME(J) == ' ') ++J;
  std::string name(FNAME(1, E - 1));
  // Nothing but blanks after the base: the base is the name.
  if (J > 64) return Text<64>(name);
  int last = J + 3 < 64 ? J + 3 : 64;
  name += '.';
  name += FNAME(J, last);
  return Text<64>(name);
}

void MSOPEN(Records& io, int IUNIT, Text<64>& FNAME, OpenStatus STAT) {
  for (;;) {
    // Normalised afresh on each turn, since the operator's reply replaces FNAME; FNAME itself
    // keeps the text as typed.
    Text<64> name = NormalizeFileName(FNAME);
    // Append has no retry dialogue: a failed open goes straight to io.fail.
    if (STAT == OpenStatus::Append) {
      if (!io.open(IUNIT, name.view(), STAT, false))
        io.fail(" CANNOT OPEN FILE " + std::string(name.trimmed()) + " FOR UNIT " +
                std::to_string(IUNIT));
      return;
    }
    if (io.open(IUNIT, name.view(), STAT, true)) return;
    io.write_free(kScreen, " COULD NOT OPEN FILE= ", name);
    io.write_free(kScreen, " ENTER A NEW NAME OR STOP");
    io.read(kKeyboard, "(A)", FNAME);
    // Tested before the reply is tried as a file name; a mixed-case "Stop" is taken as a name.
    if (FNAME == "STOP" || FNAME == "stop") io.end_run(exit_status::kFailed);
  }
}

std::string ExtensionCaseOnDisk(const Records& io, std::string_view name) {
  const std::string given(TrimRight(name));
  auto is_file = [&io](const std::string& n) {
    std::error_code ec;
    // The error_code overload makes a failed lookup count as no such file instead of throwing.
    return std::filesystem::is_regular_file(io.path_of(n), ec);
  };
  std::size_t dot = given.rfind('.');
  if (given.empty() || dot == std::string::npos || is_file(given)) return given;
  std::vector<std::size_t> letters;
  for (std::size_t i = dot + 1; i < given.size(); ++i)
    if (std::isalpha(static_cast<unsigned char>(given[i]))) letters.push_back(i);
  // Every mix of capitals and small letters, all small first; a long extension (which a
  // derived name never has) is tried in small letters only.
  const unsigned mixes = letters.size() <= 4 ? 1u << letters.size() : 1u;
  // Bit k of mix capitalises letter k: for QUE, mix 0 tries "que", 1 "Que" and 7 "QUE".
  for (unsigned mix = 0; mix < mixes; ++mix) {
    std::string candidate = given;
    for (std::size_t k = 0; k < letters.size(); ++k) {
      char& c = candidate[letters[k]];
      const bool capital = (mix >> k) & 1u;
      c = static_cast<char>(capital ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    }
    if (candidate != given && is_file(candidate)) return candidate;
  }
  // The result therefore does not prove that the file exists.
  return given;
}

// An empty list still counts the program's name, so the result is at least 1.
int CountArgs(const CommandLine& args) { return args.empty() ? 1 : static_cast<int>(args.size()); }

// N = 0 gives an empty view, not the program's name. The view points into args and must not
// outlive it.
std::string_view ArgWord(const CommandLine& args, int N) {
  if (N < 1 || N >= static_cast<int>(args.size())) return {};
  return args[static_cast<std::size_t>(N)];
}

}  // namespace mcexam
