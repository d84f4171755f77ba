// Shared by the pieces of the record layer and its tests, not by the rest of the program:
// the parsed form of a layout, field and token conversion, and the state of a unit.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "records/file_safety.h"
#include "records/record_buffer.h"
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

// ---------------------------------------------------------------------------------------
// Walking the items of a statement

// Walks the items of a statement element by element: an array item stands for each of
// its elements in turn.
template <class Item>
class ItemCursor {
 public:
  explicit ItemCursor(std::span<Item> items) : items_(items) { settle(); }
  bool done() const { return idx_ >= items_.size(); }
  std::size_t consumed() const { return taken_; }
  Item& item() const { return items_[idx_]; }
  int sub() const { return sub_; }
  int left_in_item() const { return items_[idx_].elements() - sub_; }
  void advance(int k = 1) {
    sub_ += k;
    taken_ += static_cast<std::size_t>(k);
    settle();
  }

 private:
  void settle() {
    while (idx_ < items_.size() && sub_ >= items_[idx_].elements()) {
      ++idx_;
      sub_ = 0;
    }
  }
  std::span<Item> items_;
  std::size_t idx_ = 0;
  int sub_ = 0;
  std::size_t taken_ = 0;
};
using OutCursor = ItemCursor<const OutItem>;
using InCursor = ItemCursor<InItem>;

// Whether a walk over a layout goes on or has stopped.
enum class Flow { Go, Stop };

// ---------------------------------------------------------------------------------------
// Compiled layouts

// One step of a compiled layout. The tree of a layout is laid out flat: a group becomes a
// Group step, its contents, and a Repeat step that goes back to the contents or on; text
// and blanks that follow one another become one Text step, and a group of nothing but text
// and blanks becomes its text repeated.
struct Step {
  enum class Op : std::uint8_t { Text, Blank, Records, IntField, RealField, CharField, Group, Repeat };
  Op op = Op::Text;
  bool has_data = false;  // Group, Repeat: the group holds a data descriptor
  bool int_digits = false;  // Group: every I field of the group is one column wide
  std::int32_t n = 0;     // Text: length; Blank: columns; Records: count; fields and groups: repeat
  std::int32_t at = 0;    // Text: offset of its text; Group: its Repeat step; Repeat: its Group step
  std::int32_t w = 0;     // fields: width (0 for A without one); Group: columns of one repetition
  std::int32_t d = 0;     // RealField: decimals; Group, Repeat: the loop counter it uses
  // Group of nothing but I fields and blanks: the I fields of one repetition (0 for any other
  // group) and where their slots begin in LayoutProgram::slots.
  std::int32_t int_fields = 0;
  std::int32_t slots_at = 0;
};

struct LayoutProgram {
  std::vector<Step> steps;
  std::string text;                  // the text of every Text step, end to end
  std::vector<Node::IntSlot> slots;  // the I fields of groups of I fields and blanks
  std::size_t reversion = 0;         // the step where processing resumes
  bool has_data = false;
  int counters = 0;                  // loop counters the groups need
};

// The flat program of a parsed layout (its top list and reversion point).
LayoutProgram CompileLayout(const std::vector<Node>& top, std::size_t reversion, bool has_data);

class Layout {
 public:
  explicit Layout(std::string_view text);
  std::vector<Node> top;
  std::size_t reversion = 0;  // where processing resumes when items remain at the end
  bool has_data = false;
  LayoutProgram program;  // what the statements run: the same records as the tree
};

// The reference walk over a layout's tree, which defines what a layout means; the
// statements run the compiled program, which the tests hold against this. A write gives its
// records end to end in `text` with their ends in `ends`; a read takes its records from
// `next` (false at the end of the file) and, on a field that cannot be converted, leaves the
// field in `bad_field`.
void InterpretWrite(const Layout& lay, std::span<const OutItem> items, std::string& text,
                    std::vector<std::size_t>& ends);
ReadStatus InterpretRead(const Layout& lay, std::span<InItem> items, bool blank_zero,
                         const std::function<bool(std::string_view&)>& next,
                         std::string& bad_field);
// The same read through the compiled program.
ReadStatus CompiledRead(const Layout& lay, std::span<InItem> items, bool blank_zero,
                        const std::function<bool(std::string_view&)>& next,
                        std::string& bad_field);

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

// Fills k fields of w columns each at `out` with the integers p[0..k-1] (a run such as
// 40I1 over an array).
template <class T>
inline void FillIntFields(char* out, const T* p, int k, int w) {
  if (w == 1) {
    for (int e = 0; e < k; ++e) out[e] = DigitColumn(p[e]);
    return;
  }
  std::memset(out, ' ', static_cast<std::size_t>(k) * static_cast<std::size_t>(w));
  for (int e = 0; e < k; ++e, out += w) FillIntField(out, p[e], w);
}

// Fills the w columns at `out` with v rounded to d decimals, as FormatF writes it.
void FillRealField(char* out, double v, int w, int d);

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
// Reading fields

// The input side of a read statement, for the tree walk and the compiled program alike:
// the record being taken apart, the column reached in it, and the fields taken from it
// into the items. `Next` gives the next record (false at the end of the file).
template <class Next>
struct FieldReader {
  FieldReader(std::span<InItem> items, Next n, bool blanks_are_zeros)
      : cur(items), next(n), blank_zero(blanks_are_zeros) {}

  InCursor cur;
  Next next;
  bool blank_zero = false;
  std::string_view rec;
  std::size_t pos = 0;
  ReadStatus status = ReadStatus::Ok;
  std::string bad_field;
  std::string padded;  // a field that runs past the end of its record, blank-filled

  // The next w columns of the record, read as if it were padded with blanks.
  std::string_view field(int w) {
    const std::size_t at = pos, n = static_cast<std::size_t>(w);
    pos += n;
    if (at + n <= rec.size()) return rec.substr(at, n);
    padded.assign(n, ' ');
    if (at < rec.size()) padded.replace(0, rec.size() - at, rec.substr(at));
    return padded;
  }
  void skip(int n) { pos += static_cast<std::size_t>(n); }
  bool new_record() {
    pos = 0;
    if (!next(rec)) {
      status = ReadStatus::End;
      return false;
    }
    return true;
  }
  bool ok() const { return status == ReadStatus::Ok; }

  // An integer field of w columns into the current item; false (the status an error, the
  // field kept) when it cannot be converted or does not fit.
  bool take_int(int w) {
    const std::string_view f = field(w);
    std::int64_t v = 0;
    if (!ParseIntField(f, blank_zero, v) || !StoreInt(cur.item(), cur.sub(), v)) {
      status = ReadStatus::Error;
      bad_field = std::string(f);
      return false;
    }
    cur.advance();
    return true;
  }
  // A character field of w columns (0: as wide as the text) into the current item.
  void take_chars(int w) {
    const InItem& it = cur.item();
    int len;
    char* dst;
    if (it.kind() == InItem::Kind::Str) {
      len = it.count();
      dst = static_cast<char*>(it.ptr());
    } else if (it.kind() == InItem::Kind::Chars) {
      len = 1;
      dst = static_cast<char*>(it.ptr()) + cur.sub();
    } else {
      throw std::logic_error("A descriptor with a non-character item");
    }
    TakeText(dst, len, w == 0 ? len : w);
    cur.advance();
  }
  // Up to `left` character fields of w columns into the texts of one array (5A2 and the
  // like) in one step; how many.
  int take_texts(int w, int left) {
    const InItem& it = cur.item();
    const int len = it.length();
    const int k = std::min(left, cur.left_in_item());
    char* dst = static_cast<char*>(it.ptr()) + static_cast<std::size_t>(cur.sub()) * len;
    for (int e = 0; e < k; ++e, dst += len) TakeText(dst, len, w == 0 ? len : w);
    cur.advance(k);
    return k;
  }

  // The next w columns into a text of len characters: its last len columns when w is
  // wider, else the w columns followed by blanks.
  void TakeText(char* dst, int len, int w) {
    const std::string_view f = field(w);
    if (w >= len) {
      // Names and pairs of marks are a few characters: a loop is cheaper than a call.
      const char* from = f.data() + (w - len);
      for (int i = 0; i < len; ++i) dst[i] = from[i];
    } else {
      std::memcpy(dst, f.data(), static_cast<std::size_t>(w));
      std::memset(dst + w, ' ', static_cast<std::size_t>(len - w));
    }
  }
};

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
  RecordBuffer obuf;
  std::uintmax_t written = 0;  // bytes of the file before those in obuf
  int lines = 0;
};

}  // namespace mcexam
