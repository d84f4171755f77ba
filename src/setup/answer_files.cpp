// Answer-file discovery and conversion.
#include "setup/answer_files.h"

#include <algorithm>
#include <array>

#include "setup/pause.h"
#include "system/file_opening.h"
#include "tables/grading_tables.h"
#include "tables/units.h"
#include "versions/exam_codes.h"

namespace mcexam {

// Columns count from 1, and 0 means not found. In "MID.OIR:02" the dot is in column 4 and the ":"
// in column 8, so the name is columns 1 to 7, the base "MID", the extension "OIR", the suffix
// ":02" and the code "02".
AnswerFileItem SplitAnswerItem(const Text<40>& item) {
  AnswerFileItem a;
  int dot = BaseDot(item.view());
  // Without a dot the item is not searched for a ":" either; kNoAnswerFile takes this path.
  if (dot == 0) {
    a.name = item;
    a.base = item;
    return a;
  }
  a.has_dot = true;
  int end = 40;  // last column of the file name
  // The search starts after the dot, so `colon` counts from there: 4 in "MID.OIR:02", and 4 + 4 is
  // column 8.
  int colon = IndexOf(item.view().substr(static_cast<std::size_t>(dot)), ":");
  if (colon > 0) {
    int at = dot + colon;  // column of the ":"
    end = at - 1;
    a.suffix = std::string(TrimRight(item(at, 40)));
    // A ":" in column 40 has nothing behind it, and the code stays blank.
    if (at < 40) a.code = item(at + 1, std::min(at + 2, 40));
  }
  a.base = item(1, dot - 1);
  a.name = item(1, end);
  // Bounded by `end`, so that a short extension does not take in the ":": "A.X:02" gives "X".
  if (dot < end) a.ext = item(dot + 1, std::min(dot + 3, end));
  return a;
}

namespace {

// Matches an extension wholly in upper or wholly in lower case; "San" matches neither.
bool Ext(const AnswerFileItem& a, const char* upper, const char* lower) {
  return a.has_dot && (a.ext == upper || a.ext == lower);
}

// Item 4 with its file name made base + ext, the section code kept behind it.
Text<40> Renamed(const AnswerFileItem& a, const char* ext) {
  return Text<40>(std::string(a.base.trimmed()) + ext + a.suffix);
}

// Opens `name` on unit 11 and reads one record: true when there is one.
bool HoldsARecord(Records& io, const Text<40>& name) {
  bool found = false;
  if (io.open(unit::kAnswerKeys, name.view(), OpenStatus::Old, false)) {
    Text<1> first;
    found = io.try_read(unit::kAnswerKeys, "(A)", first) == ReadStatus::Ok;
  }
  // Closed on both paths, because the next probe opens the same unit.
  io.close(unit::kAnswerKeys);
  return found;
}

}  // namespace

void TakeOverSeedsAndCount(Text<40>& item9, Text<40>& item10, std::int32_t IX, std::int32_t IY,
                           std::int32_t NEXAM) {
  item9 = NumberText(IX) + ":" + NumberText(IY);
  // A count of 1 or less leaves item 10 as it stood.
  if (NEXAM > 1) item10 = NumberText(NEXAM);
}

// False does not mean that nothing was found: a raw or text file with a record also returns false,
// with IANSF set to 3 or 4. True is kept for a header whose values were taken over. An extension
// outside the chain leaves item 4 and IANSF untouched.
bool FindAnswerFile(Records& io, Text<40>& item4, Text<40>& item9, Text<40>& item10,
                    std::int32_t& NEXAM, int& IALPHA, std::int32_t& NDBLSP, std::int32_t& IANSF) {
  AnswerFileItem a = SplitAnswerItem(item4);
  if (!a.has_dot) return false;
  if (Ext(a, "SAN", "san")) {
    // The fields stand in the order ConvertAnswerFile writes them: IX, IY, NEXAM, NQ, 0, IALPHA,
    // NDBLSP, 3.
    std::array<std::int32_t, 8> h{};
    bool read = false;
    if (io.open(unit::kAnswerKeys, a.name.view(), OpenStatus::Old, false))
      read = io.try_read(unit::kAnswerKeys, "(9I7)", ints(h)) == ReadStatus::Ok;
    io.close(unit::kAnswerKeys);
    if (read) {
      IANSF = 3;
      NEXAM = h[2];
      IALPHA = h[5];
      NDBLSP = h[6];
      TakeOverSeedsAndCount(item9, item10, h[0], h[1], NEXAM);
      return true;
    }
    io.write_free(kScreen, " SAN FILE ", item4, " IS EMPTY");
    io.write_free(kScreen, " WILL TRY TO READ OIR FILE");
    item4 = Renamed(a, ".OIR");
    a = SplitAnswerItem(item4);
  }
  // The reader's files are probed under the name item 4 gives them, so that a name typed
  // in lower case is found on a file system that tells cases apart.
  struct RawProbe {
    const char *upper, *lower, *empty, *next;
  };
  // The order matters: a failed OIR probe renames item 4 to .DSA, which the second round then
  // matches, and a failed DSA probe leads on to the TXT test below.
  for (const RawProbe& r : {RawProbe{"OIR", "oir", " OIR FILE IS EMPTY", ".DSA"},
                            RawProbe{"DSA", "dsa", " DSA FILE IS EMPTY", ".TXT"}}) {
    if (!Ext(a, r.upper, r.lower)) continue;
    if (HoldsARecord(io, a.name)) {
      IANSF = 3;
      return false;
    }
    io.write_free(kScreen, r.empty);
    item4 = Renamed(a, r.next);
    a = SplitAnswerItem(item4);
  }
  if (Ext(a, "TXT", "txt")) {
    if (HoldsARecord(io, a.name)) {
      IANSF = 4;
      return false;
    }
    io.write_free(kScreen, " TXT FILE ", item4, " IS EMPTY");
    // The placeholder has no dot, so a later call returns at once and ConvertAnswerFile refuses
    // the item.
    item4 = kNoAnswerFile;
  }
  return false;
}

bool ConvertAnswerFile(Records& io, Text<40>& item4, const Text<40>& item5, std::int32_t IX,
                       std::int32_t IY, std::int32_t NEXAM, std::int32_t NQ, int IALPHA,
                       std::int32_t NDBLSP, std::int32_t& IANSF) {
  AnswerFileItem a = SplitAnswerItem(item4);
  if (!a.has_dot) {
    io.write_free(kScreen, " UNABLE TO FIND STUDENT ANSWER FILE", item4);
    io.write_free(kScreen, " CANNOT GRADE EXAMS");
    PauseForNumber(io);
    return false;
  }
  bool converted = false;
  if (Ext(a, "OIR", "oir") || Ext(a, "DSA", "dsa")) {
    // The raw name is taken before item 4 is renamed, since `a` describes the .SAN file from then
    // on.
    Text<64> raw = a.name;
    MSOPEN(io, unit::kReaderFile, raw, OpenStatus::Old);
    item4 = Renamed(a, ".SAN");
    a = SplitAnswerItem(item4);
    Text<64> san = a.name;
    MSOPEN(io, unit::kConvertedSheets, san, OpenStatus::Unknown);
    IANSF = 3;
    io.write(unit::kConvertedSheets, "(8I7)", IX, IY, NEXAM, NQ, 0, IALPHA, NDBLSP, 3);
    // The section code outlives the renaming because Renamed puts the suffix back behind the new
    // extension.
    FilterAnswerRecords(io, a.code);
    // Both units are closed before the converted file is opened again below, so that its records
    // are complete when it is read.
    io.close(unit::kReaderFile);
    io.close(unit::kConvertedSheets);
    converted = true;
  }
  Text<64> sheets = a.name;
  // A file converted just now or one named by item 4 directly; the latter has to exist already.
  MSOPEN(io, unit::kAnswerSheets, sheets, converted ? OpenStatus::Unknown : OpenStatus::Old);
  Text<64> grades = item5;
  MSOPEN(io, unit::kGradeFile, grades, OpenStatus::Unknown);
  Text<64> work = "GTEMP.GRA";
  MSOPEN(io, unit::kWorkFile, work, OpenStatus::Unknown);
  Text<64> items = "PHYSICS.FIL";
  MSOPEN(io, unit::kItemFile, items, OpenStatus::Append);
  return true;
}

// Each raw record of 148 columns becomes two of 80: the first 68 columns with 12 blanks behind
// them, then the other 80.
void FilterAnswerRecords(Records& io, const Text<2>& code) {
  static const Layout& kRaw = layout("(A68,A80)");
  static const Layout& kFirst = layout("(A68,12X)");
  static const Layout& kSecond = layout("(A80)");
  Text<68> first;
  Text<80> second;
  for (;;) {
    ReadStatus st = io.try_read(unit::kReaderFile, kRaw, first, second);
    if (st == ReadStatus::End) return;
    if (st != ReadStatus::Ok)
      io.fail(" CANNOT READ THE ANSWER FILE " + io.file_name(unit::kReaderFile));
    // The reader's "*" (a mark it could not read) becomes the unreadable mark.
    constexpr char kUnreadable = static_cast<char>('0' + kMarkUnreadable);
    // Replaced before the section is compared, so a "*" in columns 63 and 64 is compared as the
    // unreadable mark.
    std::replace(first.data(), first.data() + first.size(), '*', kUnreadable);
    std::replace(second.data(), second.data() + second.size(), '*', kUnreadable);
    if (code.blank() || first(63, 64) == code.view()) {
      io.write(unit::kConvertedSheets, kFirst, first);
      io.write(unit::kConvertedSheets, kSecond, second);
    }
  }
}

}  // namespace mcexam
