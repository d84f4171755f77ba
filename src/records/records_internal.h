// Shared by the pieces of the record layer and its tests, not by the rest of the program:
// the parsed form of a layout, field and token conversion, and the state of a unit.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "records/file_safety.h"
#include "records/records.h"

namespace mcexam {

// ---------------------------------------------------------------------------------------
// Parsed layouts

struct Node {
  enum class Type : std::uint8_t { Text, Skip, Slash, I, F, A, Group };
  Type type = Type::Text;
  int repeat = 1;  // repeat count; for Skip the number of columns, for Slash the count
  int w = 0;       // field width; 0 for A without a width
  int d = 0;       // decimals of F
  std::string text;
  std::vector<Node> kids;
  bool has_data = false;  // a group holding a data descriptor somewhere inside
  // A group of nothing but I fields and blanks (5I1,1X and the like): the I fields of one
  // repetition; 0 for any other node. For such a group, the columns of one repetition and
  // where in them each I field lies.
  int int_fields = 0;
  int int_width = 0;
  struct IntSlot {
    int at;
    int w;
  };
  std::vector<IntSlot> int_slots;
  bool int_digits = false;  // every I field of the group is one column wide
};

class Layout {
 public:
  explicit Layout(std::string_view text);
  std::vector<Node> top;
  std::size_t reversion = 0;  // where processing resumes when items remain at the end
  bool has_data = false;
};

// ---------------------------------------------------------------------------------------
// Field conversion

// A one-column integer field: the digit, or an asterisk for anything else.
inline char DigitColumn(std::int64_t v) {
  return v >= 0 && v <= 9 ? static_cast<char>('0' + v) : '*';
}

// Fills the w columns at `out`, blank already, with v right-justified, or with asterisks
// when it does not fit.
inline void FillIntField(char* out, std::int64_t v, int w) {
  if (v >= 0 && v <= 9) {  // one digit: the marks and keys of answer sheets
    out[w - 1] = static_cast<char>('0' + v);
    return;
  }
  // The digits right to left, two at a time, then the sign: what std::to_chars writes,
  // without a call.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char buf[24];
  int n = 0;
  std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  while (m >= 100) {
    const std::size_t pair = static_cast<std::size_t>(m % 100) * 2;
    m /= 100;
    buf[sizeof buf - 1 - n++] = kPairs[pair + 1];
    buf[sizeof buf - 1 - n++] = kPairs[pair];
  }
  if (m >= 10) {
    buf[sizeof buf - 1 - n++] = kPairs[m * 2 + 1];
    buf[sizeof buf - 1 - n++] = kPairs[m * 2];
  } else {
    buf[sizeof buf - 1 - n++] = static_cast<char>('0' + m);
  }
  if (v < 0) buf[sizeof buf - 1 - n++] = '-';
  if (n > w) {
    for (int i = 0; i < w; ++i) out[i] = '*';
    return;
  }
  for (int i = 0; i < n; ++i) out[w - n + i] = buf[sizeof buf - n + i];
}

// Appends an integer right-justified in w columns, or w asterisks when it does not fit.
void PutIntField(std::string& line, std::int64_t v, int w);
// The same for the k integers p[0..k-1], one field each (a run such as 40I1 over an array).
void PutIntFields(std::string& line, const std::int32_t* p, int k, int w);
void PutIntFields(std::string& line, const std::int16_t* p, int k, int w);

// An integer input field: leading blanks are skipped, then an optional sign and digits;
// blanks after that count as zeros (blank_zero) or are ignored. An all-blank field is 0.
bool ParseIntField(std::string_view f, bool blank_zero, std::int64_t& out);
// A free-form integer: an optional sign and at least one digit, nothing else.
bool ParseIntToken(std::string_view t, std::int64_t& out);
// A real number in any of the usual forms: 2  2.  .25  -1.05  2.5E3  2.5D3.
bool ParseRealToken(std::string_view t, float& out);
// Stores an integer into element `sub` of a numeric item; false when it does not fit.
bool StoreInt(const InItem& item, int sub, std::int64_t v);

// ---------------------------------------------------------------------------------------
// Units

struct Records::Unit {
  int number = 0;
  std::string name;
  std::filesystem::path path;
  bool blank_zero = false;
  enum class Mode { Idle, Reading, Writing } mode = Mode::Idle;
  bool append = false;      // opened for appending: the records are kept for one write
  bool to_write = false;    // opened to be written (Unknown or Append): created if missing
  bool durable = true;      // synced to the disk when committed
  int in = -1;              // open while reading
  std::string ibuf;         // bytes read ahead of the records handed out
  std::size_t ipos = 0;     // start of the next record in ibuf
  bool in_end = false;      // end of the file (or a control-Z) has been met
  std::string record;       // the last record read
  std::uintmax_t rpos = 0;  // bytes of the file taken by the records read so far
  OutputFile out;           // the replacement being written, or a device
  std::string obuf;
  int lines = 0;
};

}  // namespace mcexam
