// Opening data files by name with the operator's retry dialogue, and the words of the
// command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <vector>

#include "records/fixed_text.h"
#include "records/records.h"

namespace mcexam {

// Where the base of a file name ends: the 1-based position of the first "." after the last
// "/" (so that a dotted directory, /data/class.2026/P.QUE, stays part of the base), or 0
// when the name has no such "." (a name without "/" has its first "." taken). Only the
// part before the first blank is looked at.
int BaseDot(std::string_view name);

// The name MSOPEN opens for FNAME: the base (up to its "." or the first blank), a "." and four
// characters from the first non-blank one after it. A name with nothing but blanks after
// its base is the base unchanged.
Text<64> NormalizeFileName(const Text<64>& FNAME);

// Opens IUNIT on the normalised FNAME. STAT is Old (the file must exist), Unknown (an
// existing file or a new one), both with blanks in numeric fields read as zeros, or Append
// (Unknown positioned after the last record, blanks ignored). When an Old or Unknown file
// cannot be opened the operator is asked for another name, which replaces FNAME, until one
// opens; STOP or stop ends the run.
void MSOPEN(Records& io, int IUNIT, Text<64>& FNAME, OpenStatus STAT);

// `name` when that file exists. Otherwise, when a file exists whose name differs from it only
// in the letter case of the extension (after the last "."), the name of that file, the
// extension in lower case tried first; else `name`. On a file system that tells cases apart,
// a bank saved as phys1.que is then found under the derived name phys1.QUE.
std::string ExtensionCaseOnDisk(const Records& io, std::string_view name);

// The command line: its words, the program's own name first.
using CommandLine = std::vector<std::string>;

// Number of words on the command line, the program's own name included.
int CountArgs(const CommandLine& args);

// The text of command-line word N (1 = the first word after the program's name), or an
// empty view when there is none.
std::string_view ArgWord(const CommandLine& args, int N);

// ARG = word N, blank-padded and cut to the length of ARG; LEN = characters placed (0 and
// a blank ARG when there is no word N).
template <std::size_t L>
void GetArgWord(const CommandLine& args, std::int16_t N, Text<L>& ARG, std::int16_t& LEN) {
  std::string_view word = ArgWord(args, N);
  ARG = word;
  LEN = static_cast<std::int16_t>(word.size() < L ? word.size() : L);
}

}  // namespace mcexam
