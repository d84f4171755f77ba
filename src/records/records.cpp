// The record layer: layout parsing and interpretation, free-form records, and the unit
// table that connects unit numbers to the keyboard, the screen and files.
#include "records/records.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace mcexam {

// =======================================================================================
// Layout notation

namespace {

struct Node {
  enum class Type : std::uint8_t { Text, Skip, Slash, I, F, A, Group };
  Type type = Type::Text;
  int repeat = 1;  // repeat count; for Skip the number of columns, for Slash the count
  int w = 0;       // field width; 0 for A without a width
  int d = 0;       // decimals of F
  std::string text;
  std::vector<Node> kids;
  bool has_data = false;  // a group holding a data descriptor somewhere inside
};

// The descriptors that take an item from the statement; the rest produce columns, end records or
// group others.
bool IsData(Node::Type t) { return t == Node::Type::I || t == Node::Type::F || t == Node::Type::A; }

// Recursive descent over the layout text. The methods share the position i_, and each leaves it
// just past what it has taken. A malformed layout leaves through bad() as std::logic_error.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  std::vector<Node> parse_all() {
    skip_blanks();
    expect('(');
    std::vector<Node> list = parse_list();
    expect(')');
    skip_blanks();
    if (i_ != s_.size()) bad("text after the final parenthesis");
    return list;
  }

 private:
  [[noreturn]] void bad(const char* what) const {
    throw std::logic_error(std::string("bad layout ") + std::string(s_) + ": " + what);
  }
  void skip_blanks() {
    while (i_ < s_.size() && s_[i_] == ' ') ++i_;
  }
  // Gives the next non-blank character without taking it, or '\0' at the end of the text. Since i_
  // has moved past the blanks, a following ++i_ takes exactly the character seen here.
  char peek() {
    skip_blanks();
    return i_ < s_.size() ? s_[i_] : '\0';
  }
  void expect(char c) {
    if (peek() != c) bad("unexpected character");
    ++i_;
  }
  // Gives -1 when no digit stands here, so a caller can tell a missing number from a written 0.
  // The limit is tested after each digit, which keeps v * 10 from overflowing an int.
  int number() {
    skip_blanks();
    int v = 0;
    bool any = false;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
      v = v * 10 + (s_[i_] - '0');
      if (v > 100000) bad("number too large");
      ++i_;
      any = true;
    }
    return any ? v : -1;
  }

  // list := item { [,] item }, where the comma may be left out around '/'.
  std::vector<Node> parse_list() {
    std::vector<Node> list;
    for (;;) {
      char c = peek();
      // The parenthesis is left in place for the caller's expect(')'), which serves both the outer
      // list and a nested group.
      if (c == ')') {
        if (list.empty()) bad("empty list");
        return list;
      }
      // Commas are skipped wherever they stand, so (I4/I2) and (I4,/,I2) give the same list.
      if (c == ',') {
        ++i_;
        continue;
      }
      if (c == '\0') bad("missing parenthesis");
      list.push_back(parse_item());
    }
  }

  Node parse_item() {
    Node n;
    char c = peek();
    if (c == '\'' || c == '"') {
      n.type = Node::Type::Text;
      n.text = quoted(c);
      return n;
    }
    // The count comes before the letter that tells its meaning: columns for X, records for /,
    // repetitions for the others. A missing count becomes 1.
    int count = number();
    c = peek();
    if (c == 'X' || c == 'x') {
      ++i_;
      n.type = Node::Type::Skip;
      n.repeat = count < 0 ? 1 : count;
      return n;
    }
    if (c == '/') {
      ++i_;
      n.type = Node::Type::Slash;
      n.repeat = count < 0 ? 1 : count;
      return n;
    }
    // X and / have returned by now, so 0X is accepted as a skip of no columns while 0I4 is
    // refused.
    if (count == 0) bad("repeat count of zero");
    n.repeat = count < 0 ? 1 : count;
    if (c == '(') {
      ++i_;
      n.type = Node::Type::Group;
      n.kids = parse_list();
      expect(')');
      // The kids are complete at this point, nested groups included, so looking one level down is
      // enough to know about data at any depth.
      for (const Node& k : n.kids)
        if (IsData(k.type) || (k.type == Node::Type::Group && k.has_data)) n.has_data = true;
      return n;
    }
    ++i_;
    switch (c) {
      case 'I':
      case 'i':
        n.type = Node::Type::I;
        n.w = number();
        // Catches both a missing width (-1) and a width of zero.
        if (n.w <= 0) bad("I needs a width");
        return n;
      case 'F':
      case 'f':
        n.type = Node::Type::F;
        n.w = number();
        // For F8.3 the width 8 is read first, the point is then required, and 3 becomes d. F5.0 is
        // valid, but F5 is not.
        if (n.w <= 0 || peek() != '.') bad("F needs w.d");
        ++i_;
        n.d = number();
        if (n.d < 0) bad("F needs w.d");
        return n;
      case 'A':
      case 'a':
        n.type = Node::Type::A;
        n.w = number();
        // A without a width is kept as 0, which PutChars and GetField replace with the item's own
        // length.
        if (n.w < 0) n.w = 0;
        return n;
      default:
        bad("unknown descriptor");
    }
  }

  // Starts on the opening quote and reads s_ directly instead of through peek(), so blanks inside
  // the text are kept. A doubled quote stands for one: 'DON''T' gives DON'T.
  std::string quoted(char q) {
    ++i_;
    std::string t;
    for (;;) {
      if (i_ >= s_.size()) bad("unterminated text");
      char c = s_[i_++];
      if (c == q) {
        if (i_ < s_.size() && s_[i_] == q) {
          t += q;
          ++i_;
          continue;
        }
        return t;
      }
      t += c;
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

class Layout {
 public:
  explicit Layout(std::string_view text) : top(Parser(text).parse_all()) {
    // Reversion goes to the group that closes last before the final parenthesis, that is
    // the rightmost group of the outer list, or to the start when there is none.
    for (std::size_t k = 0; k < top.size(); ++k) {
      // Later groups overwrite earlier ones, so the rightmost stays: (I3,2(F6.2),I5) gives 1, and
      // the records after the first resume at 2(F6.2), its repeat count included.
      if (top[k].type == Node::Type::Group) reversion = k;
      if (IsData(top[k].type) || (top[k].type == Node::Type::Group && top[k].has_data))
        has_data = true;
    }
  }
  std::vector<Node> top;
  std::size_t reversion = 0;
  bool has_data = false;
};

namespace {

// is_transparent, together with std::equal_to<>, lets the cache be searched with a string_view
// without building a std::string for each lookup.
struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

// Parses a layout text once and hands out the same object from then on. Entries are not removed
// and each Layout has its own allocation, so the reference stays valid while the cache grows. A
// text that does not parse throws before it is stored.
const Layout& layout(std::string_view text) {
  static std::unordered_map<std::string, std::unique_ptr<Layout>, StringHash, std::equal_to<>>
      cache;
  auto it = cache.find(text);
  if (it != cache.end()) return *it->second;
  auto parsed = std::make_unique<Layout>(text);
  // Taken before the move below, after which parsed no longer points to the layout.
  const Layout& ref = *parsed;
  cache.emplace(std::string(text), std::move(parsed));
  return ref;
}

// =======================================================================================
// Field conversion

std::string FormatF(double v, int w, int d) {
  // NaN is right-aligned in the field, or replaced by asterisks when fewer than three columns are
  // there for it.
  if (std::isnan(v)) {
    return w >= 3 ? std::string(static_cast<std::size_t>(w - 3), ' ') + "NaN"
                  : std::string(static_cast<std::size_t>(w), '*');
  }
  // The bound also sizes buf below: a magnitude under 1e300 has at most 300 digits before the
  // point, which leaves room beside the d decimals for the sign, the point and the closing zero.
  if (std::isinf(v) || std::fabs(v) >= 1e300) return std::string(static_cast<std::size_t>(w), '*');
  // The exact binary value rounded to d decimals, ties to even: what printf does.
  std::vector<char> buf(static_cast<std::size_t>(d) + 320);
  std::snprintf(buf.data(), buf.size(), "%.*f", d, v);
  std::string s(buf.data());
  // printf leaves the point out when there are no decimals, but the field shows it: 3 with d = 0
  // becomes "3." and needs two columns.
  if (d == 0) s += '.';
  // A magnitude below one is written with a 0 before the point when there is room.
  bool neg = s[0] == '-';
  std::size_t digits_at = neg ? 1 : 0;
  // The zero is given up just when the text is too long with it: -0.25 with d = 2 is "-0.25" in
  // five columns and "-.25" in four.
  if (static_cast<int>(s.size()) > w && s.size() > digits_at + 1 && s[digits_at] == '0' &&
      s[digits_at + 1] == '.')
    s.erase(digits_at, 1);
  // A value that still does not fit shows as asterisks, so the columns after it keep their places.
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Twelve columns leave at least one leading blank for a 32-bit value, whose longest text,
// -2147483648, has 11 characters. That blank separates neighbouring values in a free-form line.
std::string FreeFormInt(std::int64_t v) { return FormatI(v, 12); }

std::string FreeFormReal(float x) {
  std::string s;
  if (std::isnan(x)) {
    s = "NaN";
  } else if (std::isinf(x)) {
    s = x < 0 ? "-Infinity" : "Infinity";
  } else if (x == 0.0f) {
    s = std::signbit(x) ? "-0.000000" : "0.000000";
  } else {
    char buf[64];
    // Printed in exponent form first to learn the decimal exponent as it stands after rounding to
    // 7 significant digits.
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(x));
    const char* e = std::strchr(buf, 'e');
    int exp10 = std::atoi(e + 1);
    // 123.456 has exponent 2 and gets 6 - 2 = 4 decimals: 123.4560. 0.25 has exponent -1 and gets
    // 7: 0.2500000.
    if (exp10 >= -1 && exp10 <= 6) {
      // Fixed notation with 7 significant digits.
      std::snprintf(buf, sizeof buf, "%.*f", 6 - exp10, static_cast<double>(x));
      s = buf;
      // With exponent 6 there are no decimals and printf writes no point, so it is added here:
      // 1234567 becomes "1234567.".
      if (exp10 == 6) s += '.';
    } else {
      std::string mant(buf, static_cast<std::size_t>(e - buf));
      char ebuf[16];
      // Builds the exponent with a capital E, a sign and two digits: 1.5e10 gives 1.500000E+10.
      std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
      s = mant + ebuf;
    }
  }
  // The longest text, such as -1.234567E+10, has 13 characters, so at least three blanks separate
  // a value from the one before it.
  if (s.size() < 16) s.insert(0, 16 - s.size(), ' ');
  return s;
}

namespace {

// An integer input field: leading blanks are skipped, then an optional sign and digits;
// blanks after that count as zeros (blank_zero) or are ignored. An all-blank field is 0.
bool ParseIntField(std::string_view f, bool blank_zero, std::int64_t& out) {
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  bool neg = false;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) {
    neg = f[i] == '-';
    ++i;
  }
  std::int64_t v = 0;
  for (; i < f.size(); ++i) {
    char c = f[i];
    // The field "1 2 " reads as 1020 when blanks count as zeros and as 12 when they are ignored.
    if (c == ' ') {
      if (!blank_zero) continue;
      c = '0';
    }
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Stops a long run of digits before v can overflow; whether the value suits its destination is
    // tested later, in StoreInt.
    if (v > 99999999999LL) return false;
  }
  out = neg ? -v : v;
  return true;
}

// Stricter than ParseIntField: a token holds no blanks, and an empty one or a bare sign is
// refused. out is written just on success.
bool ParseIntToken(std::string_view t, std::int64_t& out) {
  if (t.empty()) return false;
  std::size_t i = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    i = 1;
  }
  if (i == t.size()) return false;
  std::int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
    if (v > 99999999999LL) return false;
  }
  out = neg ? -v : v;
  return true;
}

// A real number in any of the usual forms: 2  2.  .25  -1.05  2.5E3  2.5D3.
bool ParseRealToken(std::string_view t, float& out) {
  std::string s(t);
  // std::from_chars takes neither a leading plus nor a D exponent, so both are rewritten before
  // the call.
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  for (char& c : s)
    if (c == 'D' || c == 'd') c = 'e';
  if (s.empty()) return false;
  // std::from_chars would also accept texts such as "inf" and "nan"; asking for a digit or a point
  // after the sign keeps them out.
  char first = s[0] == '-' ? (s.size() > 1 ? s[1] : '\0') : s[0];
  if (!((first >= '0' && first <= '9') || first == '.')) return false;
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // The whole token has to be used up, so 2.5X is refused instead of being read as 2.5.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Stores v in element sub of the item; a scalar has sub 0 and so shares the array code. A value
// outside the destination's range gives false, which the callers report as an unreadable field,
// instead of being cut to fit. An item of a character kind is a programming error and throws.
bool StoreInt(const InItem& item, int sub, std::int64_t v) {
  switch (item.kind()) {
    case InItem::Kind::Int32:
    case InItem::Kind::Ints:
      if (v < INT32_MIN || v > INT32_MAX) return false;
      static_cast<std::int32_t*>(item.ptr())[sub] = static_cast<std::int32_t>(v);
      return true;
    case InItem::Kind::Int16:
    case InItem::Kind::Shorts:
      if (v < INT16_MIN || v > INT16_MAX) return false;
      static_cast<std::int16_t*>(item.ptr())[sub] = static_cast<std::int16_t>(v);
      return true;
    case InItem::Kind::Real:
      static_cast<float*>(item.ptr())[sub] = static_cast<float>(v);
      return true;
    default:
      throw std::logic_error("integer field read into a character item");
  }
}

// ---------------------------------------------------------------------------------------
// Output interpretation

// Walks the items of a statement element by element: an array item stands for each of
// its elements in turn.
template <class Item>
class ItemCursor {
 public:
  // Settling here makes the cursor valid from the start even when the first items are empty
  // arrays.
  explicit ItemCursor(std::span<Item> items) : items_(items) { settle(); }
  bool done() const { return idx_ >= items_.size(); }
  std::size_t consumed() const { return taken_; }
  Item& item() const { return items_[idx_]; }
  int sub() const { return sub_; }
  int left_in_item() const { return items_[idx_].elements() - sub_; }
  // k must not exceed left_in_item(): settle() goes to the start of the next item and does not
  // carry an excess over.
  void advance(int k = 1) {
    sub_ += k;
    taken_ += static_cast<std::size_t>(k);
    settle();
  }

 private:
  // Keeps the rule that the cursor stands on an existing element or at the end. Arrays of length
  // zero are stepped over, so done() is true as soon as no element is left, whatever empty items
  // follow.
  void settle() {
    while (idx_ < items_.size() && sub_ >= items_[idx_].elements()) {
      ++idx_;
      sub_ = 0;
    }
  }
  std::span<Item> items_;
  std::size_t idx_ = 0;
  int sub_ = 0;
  // Counts elements, not items. The statement loops compare it before and after a pass through the
  // layout to see whether the pass took anything.
  std::size_t taken_ = 0;
};
using OutCursor = ItemCursor<const OutItem>;
using InCursor = ItemCursor<InItem>;

// The record being built goes straight into the unit's output buffer (or a line buffer
// for the screen); `end` finishes it and starts the next.
struct OutContext {
  OutCursor cur;
  std::string& line;
  // Called with target as its argument. It must leave line ready for the next record: the screen's
  // version writes the buffer out and clears it, the file's version adds the line end in place.
  void (*end)(void*);
  void* target;
  void end_record() { end(target); }
};

// Right-aligns v in w columns, or fills them with asterisks when it does not fit: 12345 in I4
// gives ****.
void PutIntField(std::string& line, std::int64_t v, int w) {
  // Fast path for the common small fields.
  char buf[24];
  // A 64-bit value takes at most 20 characters with its sign, so the conversion fits in buf and ec
  // needs no test.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  int n = static_cast<int>(p - buf);
  if (n > w) {
    line.append(static_cast<std::size_t>(w), '*');
  } else {
    line.append(static_cast<std::size_t>(w - n), ' ');
    line.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string FormatI(std::int64_t v, int w) {
  std::string s;
  PutIntField(s, v, w);
  return s;
}

namespace {

// A wide field puts blanks on the left and a narrow one keeps the first characters: ABC gives "
// ABC" with A5, "AB" with A2 and "ABC" with a plain A.
void PutChars(std::string& line, const char* p, int n, int w) {
  if (w == 0) w = n;
  if (w >= n) {
    line.append(static_cast<std::size_t>(w - n), ' ');
    line.append(p, static_cast<std::size_t>(n));
  } else {
    line.append(p, static_cast<std::size_t>(w));
  }
}

// Writes one data field from the cursor's current element.
void PutField(const Node& n, OutCursor& cur, std::string& line) {
  // The caller has checked that an element is left. s is its index within an array item and 0 for
  // a scalar.
  const OutItem& it = cur.item();
  int s = cur.sub();
  using K = OutItem::Kind;
  switch (n.type) {
    case Node::Type::I: {
      std::int64_t v;
      if (it.kind() == K::Int)
        v = it.int_value();
      else if (it.kind() == K::Ints)
        v = static_cast<const std::int32_t*>(it.ptr())[s];
      else if (it.kind() == K::Shorts)
        v = static_cast<const std::int16_t*>(it.ptr())[s];
      else
        throw std::logic_error("I descriptor with a non-integer item");
      PutIntField(line, v, n.w);
      break;
    }
    case Node::Type::F: {
      double v;
      if (it.kind() == K::Real || it.kind() == K::Double)
        v = it.real_value();
      else if (it.kind() == K::Reals)
        v = static_cast<const float*>(it.ptr())[s];
      else
        throw std::logic_error("F descriptor with a non-real item");
      line += FormatF(v, n.w, n.d);
      break;
    }
    case Node::Type::A: {
      if (it.kind() == K::Str) {
        PutChars(line, static_cast<const char*>(it.ptr()), it.count(), n.w);
      } else if (it.kind() == K::Char) {
        char c = it.char_value();
        PutChars(line, &c, 1, n.w);
      } else if (it.kind() == K::Chars) {
        // Each character of the array is a text of length one, so A3 writes two blanks and the
        // character. RunOut copies widths 0 and 1 itself and does not come here for them.
        PutChars(line, static_cast<const char*>(it.ptr()) + s, 1, n.w);
      } else {
        throw std::logic_error("A descriptor with a non-character item");
      }
      break;
    }
    default:
      break;
  }
  // One field uses up exactly one element, which is what lets RunOut count repetitions by its
  // calls.
  cur.advance();
}

// Go means the list was run to its end and the caller must see whether items remain. Stop ends the
// statement and is passed up through all nested groups; on input a failure also gives Stop, with
// the cause in the context's status.
enum class Flow { Go, Stop };

// Interprets list from index from. With the items used up, output goes on until the next data
// descriptor: (I3,' OK',I3) with the single item 5 writes "  5 OK" and stops at the second I3.
Flow RunOut(const std::vector<Node>& list, std::size_t from, OutContext& c) {
  for (std::size_t k = from; k < list.size(); ++k) {
    const Node& n = list[k];
    switch (n.type) {
      case Node::Type::Text:
        c.line += n.text;
        break;
      case Node::Type::Skip:
        c.line.append(static_cast<std::size_t>(n.repeat), ' ');
        break;
      case Node::Type::Slash:
        // The first slash ends the current record and each further one ends an empty record, so 2/
        // after some text leaves one empty line.
        for (int r = 0; r < n.repeat; ++r) c.end_record();
        break;
      case Node::Type::Group:
        for (int r = 0; r < n.repeat; ++r) {
          // With no item left, a repetition of a group that holds a data descriptor is
          // not begun.
          if (n.has_data && c.cur.done()) return Flow::Stop;
          // Without passing Stop up, the outer list would go on writing the text that follows the
          // group.
          if (RunOut(n.kids, 0, c) == Flow::Stop) return Flow::Stop;
        }
        break;
      default:  // data descriptor
        // r is advanced inside the loop because the bulk copy below covers several repetitions at
        // once.
        for (int r = 0; r < n.repeat;) {
          if (c.cur.done()) return Flow::Stop;
          const OutItem& it = c.cur.item();
          // With width 0 or 1 each character fills exactly one column, so a block copy gives what
          // repeated PutField calls would. For 80A1 and an array of 50, the copy takes 50 and the
          // next item supplies the other 30.
          if (n.type == Node::Type::A && it.kind() == OutItem::Kind::Chars && n.w <= 1) {
            // Bulk copy of a run of single characters (80A1 and the like).
            int k2 = std::min(n.repeat - r, c.cur.left_in_item());
            c.line.append(static_cast<const char*>(it.ptr()) + c.cur.sub(),
                          static_cast<std::size_t>(k2));
            c.cur.advance(k2);
            r += k2;
            continue;
          }
          PutField(n, c.cur, c.line);
          ++r;
        }
        break;
    }
  }
  return Flow::Go;
}

// ---------------------------------------------------------------------------------------
// Input interpretation

struct InContext {
  InCursor cur;
  // A view into the reader's own storage, valid until the next record is read.
  std::string_view rec;
  // May lie beyond the end of rec after a skip or a wide field; field() then supplies blanks.
  std::size_t pos = 0;
  bool blank_zero = false;
  std::function<bool(std::string_view&)> next;  // false at end of file
  ReadStatus status = ReadStatus::Ok;
  std::string bad_field;

  // Takes the next w columns, reading a short record as if blanks followed it. The record "12"
  // read with I5 gives "12   ", which ParseIntField turns into 12, or into 12000 when blanks count
  // as zeros.
  std::string field(int w) {
    std::string f;
    f.reserve(static_cast<std::size_t>(w));
    for (int k = 0; k < w; ++k) {
      std::size_t p = pos + static_cast<std::size_t>(k);
      f += p < rec.size() ? rec[p] : ' ';
    }
    pos += static_cast<std::size_t>(w);
    return f;
  }
  // Leaves whatever remains of the current record unread. At the end of the file the status is set
  // here, so callers have just to stop.
  bool new_record() {
    pos = 0;
    if (!next(rec)) {
      status = ReadStatus::End;
      return false;
    }
    return true;
  }
};

// Reads one field into the cursor's current element. On failure the element keeps its value, the
// cursor stays, and the field's text is kept for the error message.
bool GetField(const Node& n, InContext& c) {
  InItem& it = c.cur.item();
  int s = c.cur.sub();
  using K = InItem::Kind;
  if (n.type == Node::Type::I) {
    std::string f = c.field(n.w);
    std::int64_t v = 0;
    if (!ParseIntField(f, c.blank_zero, v) || !StoreInt(it, s, v)) {
      c.status = ReadStatus::Error;
      c.bad_field = f;
      return false;
    }
  } else if (n.type == Node::Type::A) {
    int len;
    char* dst;
    if (it.kind() == K::Str) {
      len = it.count();
      dst = static_cast<char*>(it.ptr());
    } else if (it.kind() == K::Chars) {
      len = 1;
      dst = static_cast<char*>(it.ptr()) + s;
    } else {
      throw std::logic_error("A descriptor with a non-character item");
    }
    int w = n.w == 0 ? len : n.w;
    std::string f = c.field(w);
    // A field wider than the item gives its rightmost characters: ABCDE read with A5 into three
    // characters stores CDE.
    if (w >= len) {
      std::memcpy(dst, f.data() + (w - len), static_cast<std::size_t>(len));
    } else {
      // A field narrower than the item is filled up with blanks on the right: AB read with A2 into
      // four characters stores "AB  ".
      std::memcpy(dst, f.data(), static_cast<std::size_t>(w));
      std::memset(dst + w, ' ', static_cast<std::size_t>(len - w));
    }
  } else {
    throw std::logic_error("F descriptor is not used for input");
  }
  c.cur.advance();
  return true;
}

// The input counterpart of RunOut, with the same rules for repeats, groups and running out of
// items. Here a slash fetches a record and a field can fail, and both may stop the walk.
Flow RunIn(const std::vector<Node>& list, std::size_t from, InContext& c) {
  for (std::size_t k = from; k < list.size(); ++k) {
    const Node& n = list[k];
    switch (n.type) {
      case Node::Type::Text:
        throw std::logic_error("quoted text is not used for input");
      case Node::Type::Skip:
        // Passes over the columns whatever they hold, moving nothing but the position.
        c.pos += static_cast<std::size_t>(n.repeat);
        break;
      case Node::Type::Slash:
        for (int r = 0; r < n.repeat; ++r)
          if (!c.new_record()) return Flow::Stop;
        break;
      case Node::Type::Group:
        for (int r = 0; r < n.repeat; ++r) {
          if (n.has_data && c.cur.done()) return Flow::Stop;
          if (RunIn(n.kids, 0, c) == Flow::Stop) return Flow::Stop;
        }
        break;
      default:
        for (int r = 0; r < n.repeat; ++r) {
          if (c.cur.done()) return Flow::Stop;
          if (!GetField(n, c)) return Flow::Stop;
        }
        break;
    }
  }
  return Flow::Go;
}

}  // namespace

// =======================================================================================
// Units

EnvLookup ProcessEnvironment() {
  // The value is copied into a string because getenv returns a pointer to storage the environment
  // may reuse. An unset name gives no value, which differs from one set to an empty text.
  return [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
}

// A connected file. After open() it is Idle with no handle held; the first read or write opens the
// file and sets the mode. Reading may turn into Writing, which cuts the file after the last record
// read. From Writing, only rewind() leads back to the start.
struct Records::Unit {
  int number = 0;
  std::string name;
  std::filesystem::path path;
  bool blank_zero = false;
  enum class Mode { Idle, Reading, Writing } mode = Mode::Idle;
  bool append = false;
  std::FILE* in = nullptr;  // open while reading
  std::string ibuf;         // bytes read ahead of the records handed out
  std::size_t ipos = 0;     // start of the next record in ibuf
  bool in_end = false;      // end of the file (or a control-Z) has been met
  std::string record;       // the last record read
  std::uintmax_t rpos = 0;  // bytes of the file taken by the records read so far
  std::FILE* out = nullptr;
  // Finished records waiting to be written, followed during a formatted write by the record being
  // built.
  std::string obuf;
  // Records read or written since the unit was opened or rewound; error messages give it as the
  // line number.
  int lines = 0;
};

Records::Records(std::istream& keyboard, std::ostream& screen, std::filesystem::path dir,
                 EnvLookup env)
    : keyboard_(keyboard), screen_(screen), dir_(std::move(dir)), env_(std::move(env)) {}

// Writes the pending records directly instead of through close(), whose failures end in an
// exception that must not leave a destructor.
Records::~Records() {
  for (auto& u : units_) {
    if (!u) continue;
    if (u->out) {
      if (!u->obuf.empty()) std::fwrite(u->obuf.data(), 1, u->obuf.size(), u->out);
      std::fclose(u->out);
    }
    if (u->in) std::fclose(u->in);
    u.reset();
  }
  screen_.flush();
}

std::filesystem::path Records::path_of(std::string_view name) const {
  std::filesystem::path p{std::string(TrimRight(name))};
  if (p.is_absolute()) return p;
  return dir_ / p;
}

// Connects a file to a unit. A name that cannot be used gives false, while a unit number that is
// reserved or out of range throws. The file is merely tested here; next_record or start_writing
// opens it for use.
bool Records::open(int unit, std::string_view name, OpenStatus status, bool blank_zero) {
  if (unit < 0 || unit >= 100 || unit == kKeyboard || unit == kScreen)
    throw std::logic_error("open on a reserved unit");
  // Closing first writes out the old connection's records and keeps the unit from colliding with
  // itself in the search below. If the new name is then refused, the unit is left unconnected.
  if (units_[unit]) close(unit);
  std::string_view trimmed = TrimRight(name);
  if (trimmed.empty()) return false;
  std::filesystem::path p = path_of(trimmed);
  std::error_code ec;
  auto st = std::filesystem::status(p, ec);
  bool exists = !ec && std::filesystem::exists(st);
  if (exists && std::filesystem::is_directory(st)) return false;
  // A file is connected to one unit at a time: on a second unit the two would write over
  // each other (a listing given the question bank's name would destroy the bank).
  if (exists) {
    for (const auto& other : units_) {
      // Compares the files themselves and not their names, so another spelling or a link to the
      // same file is found too.
      if (other && std::filesystem::equivalent(other->path, p, ec) && !ec) return false;
    }
  }
  if (status == OpenStatus::Old) {
    if (!exists) return false;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
  } else {
    // Unknown and Append open a file to be written: an existing one must allow that.
    std::FILE* f = std::fopen(p.c_str(), exists ? "r+b" : "ab");
    // Neither mode cuts existing contents, and "ab" creates a missing file, so from here on the
    // file exists even if nothing is written.
    if (!f) return false;
    std::fclose(f);
  }
  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->name = std::string(trimmed);
  u->path = p;
  u->blank_zero = blank_zero;
  u->append = status == OpenStatus::Append;
  units_[unit] = std::move(u);
  return true;
}

void Records::flush(Unit& u) {
  if (!u.out || u.obuf.empty()) return;
  std::size_t want = u.obuf.size();
  std::size_t n = std::fwrite(u.obuf.data(), 1, want, u.out);
  // Emptied before the result is tested, because fail() throws and the same records would
  // otherwise be written a second time later.
  u.obuf.clear();
  if (n != want) {
    std::clearerr(u.out);
    fail(" CANNOT WRITE FILE " + u.name + " ON UNIT " + std::to_string(u.number));
  }
}

void Records::finish(Unit& u) {
  if (u.in) {
    std::fclose(u.in);
    u.in = nullptr;
  }
  if (u.out) {
    flush(u);
    // fclose writes what the C library still holds, so its result belongs to the test of the
    // output.
    bool bad = std::fclose(u.out) != 0;
    // Cleared before fail() can throw, so that nothing closes the handle a second time.
    u.out = nullptr;
    if (bad) fail(" CANNOT WRITE FILE " + u.name + " ON UNIT " + std::to_string(u.number));
  }
}

void Records::close(int unit) {
  if (unit < 0 || unit >= 100 || !units_[unit]) return;
  // The slot is emptied before finish() runs, so the unit counts as closed even if writing its
  // last records fails.
  std::unique_ptr<Unit> u = std::move(units_[unit]);
  finish(*u);
}

// Finishes pending output and puts the unit back to Idle. The next read then starts at the first
// record, and a next write cuts the file to nothing, because start_writing takes position 0 for an
// Idle unit that is not appending.
void Records::rewind(int unit) {
  if (unit < 0 || unit >= 100 || !units_[unit]) return;
  Unit& u = *units_[unit];
  finish(u);
  u.mode = Unit::Mode::Idle;
  u.append = false;
  u.ibuf.clear();
  u.ipos = 0;
  u.in_end = false;
  u.rpos = 0;
  u.lines = 0;
}

void Records::close_all() {
  screen_.flush();
  for (int k = 0; k < 100; ++k) close(k);
  screen_.flush();
}

// Also false for the keyboard and the screen: open() refuses them, so their slots stay empty.
bool Records::is_open(int unit) const { return unit >= 0 && unit < 100 && units_[unit] != nullptr; }

std::string Records::file_name(int unit) const {
  return is_open(unit) ? units_[unit]->name : std::string();
}

int Records::line_number(int unit) const {
  if (unit == kKeyboard) return keyboard_lines_;
  if (unit == kScreen) return screen_lines_;
  return is_open(unit) ? units_[unit]->lines : 0;
}

Records::Unit& Records::unit_for_io(int unit) {
  if (unit < 0 || unit >= 100) throw std::logic_error("unit number out of range");
  if (!units_[unit]) {
    // A unit used without being opened: the environment variable named by the unit
    // number gives the file, otherwise FOR followed by the number in three digits.
    char def[16];
    // Unit 7 is looked up as the variable "7" and otherwise gets the name FOR007.
    std::snprintf(def, sizeof def, "FOR%03d", unit);
    std::string name = def;
    if (env_) {
      if (auto v = env_(std::to_string(unit)); v && !TrimRight(*v).empty()) name = *v;
    }
    // Opening as Unknown creates a missing file, so a first read on such a unit finds an empty
    // file and reports its end.
    if (!open(unit, name, OpenStatus::Unknown, false))
      fail(" CANNOT OPEN FILE " + name + " FOR UNIT " + std::to_string(unit));
  }
  return *units_[unit];
}

std::string Records::describe(int unit) const {
  if (unit == kKeyboard) return "THE KEYBOARD";
  return "UNIT " + std::to_string(unit) + ", FILE " + file_name(unit);
}

// Switches the unit to Writing; calls after the first change nothing. It must run before anything
// is put into obuf, since flush() does nothing while no output handle is open.
void Records::start_writing(Unit& u) {
  if (u.mode != Unit::Mode::Writing) {
    // A sequential file is written from where reading stopped (its beginning unless it
    // was read, its end when opened for appending) and ends after the last record written.
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(u.path, ec);
    if (ec) size = 0;
    // After reading three records of 10 characters with CR LF line ends, rpos is 36: the file is
    // cut to 36 bytes and the next record follows the third.
    std::uintmax_t at = u.mode == Unit::Mode::Reading ? u.rpos : (u.append ? size : 0);
    if (at > size) at = size;
    if (at != size) {
      std::filesystem::resize_file(u.path, at, ec);
      if (ec) fail(" CANNOT WRITE FILE " + u.name + " ON UNIT " + std::to_string(u.number));
    }
    if (u.in) {
      std::fclose(u.in);
      u.in = nullptr;
    }
    u.ibuf.clear();
    // Append mode writes at the end of the file, which the cut above has just placed at the wanted
    // position.
    u.out = std::fopen(u.path.c_str(), "ab");
    if (!u.out) fail(" CANNOT WRITE FILE " + u.name + " ON UNIT " + std::to_string(u.number));
    u.mode = Unit::Mode::Writing;
  }
}

// Ends the record that lies at the end of obuf. Flushing happens here, between records, so half a
// record is not sent to the file when the buffer fills. The string is cleared but stays the same
// object, so the reference an OutContext holds to it remains good.
void Records::end_buffered_record(Unit& u) {
  u.obuf.append("\r\n", 2);
  ++u.lines;
  if (u.obuf.size() >= (1u << 16)) flush(u);
}

void Records::emit(Unit& u, std::string_view record) {
  start_writing(u);
  u.obuf.append(record);
  end_buffered_record(u);
}

// Hands out the next line as a view into u.record, valid until the next read on this unit. Returns
// false at the end of the file.
bool Records::next_record(Unit& u, std::string_view& record) {
  // Longer lines are cut: no layout reads that far, and a stray file of one huge line must
  // not take the memory.
  constexpr std::size_t kMaxRecord = 1 << 16;
  // The last record written is the last of the file, so nothing follows it to be read.
  if (u.mode == Unit::Mode::Writing) return false;
  if (u.mode == Unit::Mode::Idle) {
    u.in = std::fopen(u.path.c_str(), "rb");
    u.in_end = u.in == nullptr;
    u.ibuf.clear();
    u.ipos = 0;
    u.rpos = 0;
    u.mode = Unit::Mode::Reading;
    if (u.append && u.in) {
      // Positioned after the last record: nothing to read.
      std::fclose(u.in);
      u.in = nullptr;
      u.in_end = true;
      std::error_code ec;
      // A write after this read starts at rpos, so it has to be the file's size for the new
      // records to go behind the old ones.
      u.rpos = std::filesystem::file_size(u.path, ec);
      if (ec) u.rpos = 0;
    }
  }
  // Drops the bytes already handed out and reads another block. False means nothing more will
  // come.
  auto refill = [&u]() {
    if (u.in_end) return false;
    if (u.ipos > 0) {
      u.ibuf.erase(0, u.ipos);
      u.ipos = 0;
    }
    char buf[1 << 15];
    std::size_t n = std::fread(buf, 1, sizeof buf, u.in);
    if (n == 0) {
      u.in_end = true;
      return false;
    }
    // A control-Z marks the end of the file.
    std::string_view got(buf, n);
    if (std::size_t z = got.find('\x1a'); z != std::string_view::npos) {
      got = got.substr(0, z);
      // The bytes before the mark are still delivered; the next refill ends the input. rpos does
      // not count the mark, so a write after reading to the end starts in its place.
      u.in_end = true;
    }
    u.ibuf.append(got);
    return true;
  };
  u.record.clear();
  bool any = false;
  // Collects one line, which may be spread over several blocks.
  for (;;) {
    std::size_t nl = u.ibuf.find('\n', u.ipos);
    std::size_t end = nl == std::string::npos ? u.ibuf.size() : nl;
    if (end > u.ipos) {
      any = true;
      // Once the record is full the rest of the line is passed over, but rpos below still counts
      // it, since it must match the position in the file.
      std::size_t room = kMaxRecord - std::min(kMaxRecord, u.record.size());
      u.record.append(u.ibuf, u.ipos, std::min(room, end - u.ipos));
    }
    u.rpos += end - u.ipos;
    u.ipos = end;
    if (nl != std::string::npos) {
      ++u.ipos;
      ++u.rpos;
      // A line break alone makes a record, so an empty line is returned as one, while reaching the
      // end with nothing read is not. A last line without a line break is returned too.
      any = true;
      break;
    }
    if (!refill()) break;
  }
  if (!any) return false;
  // Lines ended by CR LF and by LF alone give the same record.
  if (!u.record.empty() && u.record.back() == '\r') u.record.pop_back();
  record = u.record;
  ++u.lines;
  return true;
}

void Records::write_record(int unit, std::string_view text) {
  if (unit == kScreen) {
    screen_.write(text.data(), static_cast<std::streamsize>(text.size()));
    screen_.write("\r\n", 2);
    ++screen_lines_;
    if (!screen_) {
      // The state is cleared so that the stream accepts output again, and the exception is thrown
      // directly because fail() would first write its message to this same screen.
      screen_.clear();
      throw RunEnded{exit_status::kRecordError};
    }
    return;
  }
  if (unit == kKeyboard) throw std::logic_error("write on the keyboard");
  emit(unit_for_io(unit), text);
}

void Records::write_items(int unit, const Layout& lay, std::span<const OutItem> items) {
  struct FileTarget {
    Records* self;
    Unit* u;
  } file{this, nullptr};
  // Runs the layout once, then from the reversion point for as long as items remain, with a new
  // record each time. (1X,2I4) with five items has no group, so it restarts from the beginning and
  // gives three records with 2, 2 and 1 values.
  auto run = [&](OutContext& c) {
    Flow f = RunOut(lay.top, 0, c);
    while (f == Flow::Go && !c.cur.done()) {
      // Without a data descriptor no pass could take an item, and the loop would not end.
      if (!lay.has_data) throw std::logic_error("items left for a layout without data fields");
      c.end_record();
      std::size_t before = c.cur.consumed();
      f = RunOut(lay.top, lay.reversion, c);
      // Guards the case where the reversion group itself holds no data, as in (I3,(1X)) with two
      // items.
      if (c.cur.consumed() == before) throw std::logic_error("layout reversion takes no item");
    }
    // Ends the last record, and also the sole one of a statement without items.
    c.end_record();
  };
  if (unit == kScreen) {
    scratch_.clear();
    OutContext c{OutCursor(items), scratch_,
                 [](void* p) {
                   auto* self = static_cast<Records*>(p);
                   self->write_record(kScreen, self->scratch_);
                   self->scratch_.clear();
                 },
                 this};
    run(c);
    return;
  }
  file.u = &unit_for_io(unit);
  // Prepares the file before the context below starts putting text straight into obuf.
  start_writing(*file.u);
  OutContext c{OutCursor(items), file.u->obuf,
               [](void* p) {
                 auto* t = static_cast<FileTarget*>(p);
                 t->self->end_buffered_record(*t->u);
               },
               &file};
  run(c);
}

void Records::write_free_items(int unit, std::span<const OutItem> items) {
  constexpr std::size_t kWidth = 132;
  std::string& line = scratch_;
  line.clear();
  // Starts a new line when the piece would pass column 132, without splitting a piece. Eleven
  // integers of 12 columns fill a line exactly and the twelfth opens the next; a text longer than
  // 132 gets a line of its own, uncut.
  auto put = [&](std::string_view piece) {
    if (!line.empty() && line.size() + piece.size() > kWidth) {
      write_record(unit, line);
      line.clear();
    }
    line += piece;
  };
  for (const OutItem& it : items) {
    using K = OutItem::Kind;
    switch (it.kind()) {
      case K::Int:
        put(FreeFormInt(it.int_value()));
        break;
      case K::Real:
        put(FreeFormReal(static_cast<float>(it.real_value())));
        break;
      case K::Str:
        put(std::string_view(static_cast<const char*>(it.ptr()),
                             static_cast<std::size_t>(it.count())));
        break;
      case K::Char: {
        // A local copy gives the view an address to point to; put() copies the character at once.
        char ch = it.char_value();
        put(std::string_view(&ch, 1));
        break;
      }
      case K::Ints:
        for (int k = 0; k < it.count(); ++k)
          put(FreeFormInt(static_cast<const std::int32_t*>(it.ptr())[k]));
        break;
      case K::Shorts:
        for (int k = 0; k < it.count(); ++k)
          put(FreeFormInt(static_cast<const std::int16_t*>(it.ptr())[k]));
        break;
      case K::Reals:
        for (int k = 0; k < it.count(); ++k)
          put(FreeFormReal(static_cast<const float*>(it.ptr())[k]));
        break;
      case K::Chars:
        put(std::string_view(static_cast<const char*>(it.ptr()),
                             static_cast<std::size_t>(it.count())));
        break;
      case K::Double:
        throw std::logic_error("free-form output of a double-precision value");
    }
  }
  // Writes the last line, or one empty record when there were no items.
  write_record(unit, line);
}

ReadStatus Records::read_items(int unit, const Layout& lay, std::span<InItem> items) {
  InContext c{InCursor(items), {}, 0, false, {}, ReadStatus::Ok, {}};
  if (unit == kKeyboard) {
    c.next = [this](std::string_view& r) { return next_keyboard(r); };
  } else {
    if (unit == kScreen) throw std::logic_error("read from the screen");
    Unit& u = unit_for_io(unit);
    c.blank_zero = u.blank_zero;
    c.next = [this, &u](std::string_view& r) { return next_record(u, r); };
  }
  // A record is taken before the items are looked at, so a read without items skips one record.
  if (!c.new_record()) return ReadStatus::End;
  Flow f = RunIn(lay.top, 0, c);
  // Mirrors write_items: each return to the reversion point begins with a new record.
  while (f == Flow::Go && !c.cur.done()) {
    if (!lay.has_data) throw std::logic_error("items left for a layout without data fields");
    if (!c.new_record()) break;
    std::size_t before = c.cur.consumed();
    f = RunIn(lay.top, lay.reversion, c);
    // A pass that stopped on an unreadable field has also taken nothing, so the status is tested
    // to tell bad input from a layout that cannot take items.
    if (c.cur.consumed() == before && c.status == ReadStatus::Ok)
      throw std::logic_error("layout reversion takes no item");
  }
  last_error_field_ = c.bad_field;
  return c.status;
}

bool Records::next_keyboard(std::string_view& record) {
  // Makes a prompt written so far visible before the program waits for input.
  screen_.flush();
  if (keyboard_ended_) return false;
  if (!std::getline(keyboard_, keyboard_line_)) {
    keyboard_ended_ = true;
    return false;
  }
  if (!keyboard_line_.empty() && keyboard_line_.back() == '\r') keyboard_line_.pop_back();
  // A control-Z ends the input, as on a file.
  if (std::size_t z = keyboard_line_.find('\x1a'); z != std::string::npos) {
    // Text in front of the control-Z is still returned as a record, and the call after it reports
    // the end.
    keyboard_ended_ = true;
    if (z == 0) return false;
    keyboard_line_.resize(z);
  }
  ++keyboard_lines_;
  record = keyboard_line_;
  return true;
}

// Both steps are needed: next_keyboard tests the flag first, and a stream left in its end state
// would make getline fail again at once.
void Records::clear_keyboard_end() {
  keyboard_ended_ = false;
  keyboard_.clear();
}

// Fills the items from tokens, going on to further records until all are filled. Unlike
// read_items, it reads nothing when there are no items.
ReadStatus Records::read_free_items(int unit, std::span<InItem> items) {
  InCursor cur(items);
  std::string rec;
  while (!cur.done()) {
    // Each free-form read starts with a new record and takes as many as it needs.
    std::string_view r;
    bool ok = unit == kKeyboard ? next_keyboard(r) : next_record(unit_for_io(unit), r);
    if (!ok) return ReadStatus::End;
    rec.assign(r);
    std::size_t i = 0;
    // A run of blanks, commas and tabs counts as a single separator, so "1, 2" and "1 2" read
    // alike. What follows the last value on a record is not used.
    while (!cur.done()) {
      while (i < rec.size() && (rec[i] == ' ' || rec[i] == ',' || rec[i] == '\t')) ++i;
      if (i >= rec.size()) break;
      if (rec[i] == '/') return ReadStatus::Ok;  // the remaining items keep their values
      std::size_t j = i;
      while (j < rec.size() && rec[j] != ' ' && rec[j] != ',' && rec[j] != '\t') ++j;
      std::string_view tok = std::string_view(rec).substr(i, j - i);
      i = j;
      InItem& it = cur.item();
      bool good;
      if (it.kind() == InItem::Kind::Real) {
        float v;
        good = ParseRealToken(tok, v);
        if (good) static_cast<float*>(it.ptr())[cur.sub()] = v;
      } else if (it.kind() == InItem::Kind::Str || it.kind() == InItem::Kind::Chars) {
        throw std::logic_error("free-form input of a character item");
      } else {
        // Integer tokens go through StoreInt, which checks the range for 16-bit and 32-bit
        // destinations.
        std::int64_t v;
        good = ParseIntToken(tok, v) && StoreInt(it, cur.sub(), v);
      }
      if (!good) {
        // Kept for the message of check_read. Items filled before this token keep their new
        // values.
        last_error_field_ = std::string(tok);
        return ReadStatus::Error;
      }
      cur.advance();
    }
  }
  return ReadStatus::Ok;
}

// Returns normally just for Ok; the other two states end the run with a message. A failed attempt
// at the end of a file is not counted, so the number given there is that of the last record read.
void Records::check_read(int unit, ReadStatus st) {
  if (st == ReadStatus::Ok) return;
  int line = line_number(unit);
  if (st == ReadStatus::End) {
    fail(" END OF FILE ON " + describe(unit) + ", AFTER LINE " + std::to_string(line));
  }
  fail(" UNREADABLE FIELD '" + last_error_field_ + "' ON " + describe(unit) + ", LINE " +
       std::to_string(line));
}

// Shows the message and then throws, so it does not return to its caller. Code that calls it must
// have its own state in order beforehand.
void Records::fail(std::string_view message) {
  write_free(kScreen, message);
  throw RunEnded{exit_status::kRecordError};
}

void Records::end_run(int status) { throw RunEnded{status}; }

}  // namespace mcexam
