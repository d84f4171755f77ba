// The layout notation: parsing a layout such as "(' TYPE ',I3)" into nodes, where its
// reversion resumes, and the cache that parses each layout only once.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "records/records_internal.h"

namespace mcexam {

namespace {

// A data descriptor, or a group with one somewhere inside.
bool HoldsData(const Node& n) {
  // A nested group needs no descent here, because parse_item has already set its has_data from its
  // own kids.
  return n.type == Node::Type::I || n.type == Node::Type::F || n.type == Node::Type::A ||
         (n.type == Node::Type::Group && n.has_data);
}

// Recursive descent over s_, with i_ moving only forward. parse_list stops in front of the closing
// parenthesis, and its caller consumes that with expect. Every failure goes through bad, which
// throws.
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
  // The '\0' at the end matches no expected character, so callers need no separate end test.
  char peek() {
    skip_blanks();
    return i_ < s_.size() ? s_[i_] : '\0';
  }
  void expect(char c) {
    if (peek() != c) bad("unexpected character");
    ++i_;
  }
  // Gives -1 when there are no digits, so that callers can tell a missing number from a written 0.
  // Checking the limit after each digit keeps v from overflowing.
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
      if (c == ')') {
        if (list.empty()) bad("empty list");
        return list;
      }
      // Commas are simply passed over, so neighbouring items parse the same with or without one.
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
    // Comes after X and /, which therefore accept a count of 0, while groups and data descriptors
    // refuse it.
    if (count == 0) bad("repeat count of zero");
    n.repeat = count < 0 ? 1 : count;
    if (c == '(') {
      ++i_;
      n.type = Node::Type::Group;
      n.kids = parse_list();
      expect(')');
      for (const Node& k : n.kids)
        if (HoldsData(k)) n.has_data = true;
      int fields = 0;
      for (const Node& k : n.kids) {
        if (k.type == Node::Type::I) {
          fields += k.repeat;
        } else if (k.type != Node::Type::Skip) {
          fields = 0;
          break;
        }
      }
      n.int_fields = fields;
      if (fields > 0) {
        n.int_digits = true;
        for (const Node& k : n.kids) {
          if (k.type == Node::Type::Skip) {
            n.int_width += k.repeat;
            continue;
          }
          if (k.w != 1) n.int_digits = false;
          for (int f = 0; f < k.repeat; ++f) {
            // The slot takes the column reached so far, before the width grows: (2I3,1X) gives
            // fields at 0 and 3 and a width of 7.
            n.int_slots.push_back({n.int_width, k.w});
            n.int_width += k.w;
          }
        }
      }
      return n;
    }
    ++i_;
    switch (c) {
      case 'I':
      case 'i':
        n.type = Node::Type::I;
        n.w = number();
        if (n.w <= 0) bad("I needs a width");
        return n;
      case 'F':
      case 'f':
        n.type = Node::Type::F;
        n.w = number();
        if (n.w <= 0 || peek() != '.') bad("F needs w.d");
        ++i_;
        n.d = number();
        if (n.d < 0) bad("F needs w.d");
        return n;
      case 'A':
      case 'a':
        n.type = Node::Type::A;
        // A missing width becomes 0, which on output means as many columns as the item has
        // characters.
        n.w = number();
        if (n.w < 0) n.w = 0;
        return n;
      default:
        bad("unknown descriptor");
    }
  }

  // Reads s_ directly rather than through peek, so blanks inside the quotes are kept. A doubled
  // quote stands for one: 'it''s' gives it's.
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

// Together with std::equal_to<>, is_transparent lets find take a string_view without building a
// std::string.
struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

Layout::Layout(std::string_view text) : top(Parser(text).parse_all()) {
  // Reversion goes to the group that closes last before the final parenthesis, that is
  // the rightmost group of the outer list, or to the start when there is none.
  for (std::size_t k = 0; k < top.size(); ++k) {
    // The last group wins: (I2/(I3,I4)) has three outer nodes and resumes at index 2.
    if (top[k].type == Node::Type::Group) reversion = k;
    if (HoldsData(top[k])) has_data = true;
  }
  // Must follow the loop, since the compiler needs the final reversion and has_data.
  program = CompileLayout(top, reversion, has_data);
}

const Layout& layout(std::string_view text) {
  static std::unordered_map<std::string, std::unique_ptr<Layout>, StringHash, std::equal_to<>>
      cache;
  auto it = cache.find(text);
  if (it != cache.end()) return *it->second;
  // A bad layout throws here, before anything is stored. Entries are never removed and each Layout
  // has its own allocation, so returned references stay valid as the map grows.
  auto parsed = std::make_unique<Layout>(text);
  const Layout& ref = *parsed;
  cache.emplace(std::string(text), std::move(parsed));
  return ref;
}

}  // namespace mcexam
