// The layout compiler: turns the tree of a parsed layout, once, into the flat program that
// write and read statements run. What the program does is what the walk over the tree
// does (layout_interpreter.cpp); the compiler only lays it out so that running it needs no
// recursion and text comes in as few pieces as possible.
#include <stdexcept>
#include <string>
#include <vector>

#include "records/records_internal.h"

namespace mcexam {

namespace {

// A group of nothing but text and blanks is written whole, every time: its text repeated.
// Longer texts than this stay a loop.
constexpr std::size_t kLongestRepeatedText = 4096;

class Compiler {
 public:
  explicit Compiler(LayoutProgram& p) : p_(p) {}

  void list(const std::vector<Node>& nodes, std::size_t reversion_node, bool top, int depth) {
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      if (top && k == reversion_node) {
        // Processing resumes here: no text may run across this point.
        cut();
        p_.reversion = p_.steps.size();
      }
      node(nodes[k], depth);
    }
  }

 private:
  void node(const Node& n, int depth) {
    switch (n.type) {
      case Node::Type::Text:
        text(n.text, false);
        break;
      case Node::Type::Skip:
        text(std::string(static_cast<std::size_t>(n.repeat), ' '), true);
        break;
      case Node::Type::Slash: {
        Step s;
        s.op = Step::Op::Records;
        s.n = n.repeat;
        add(s);
        break;
      }
      case Node::Type::I:
      case Node::Type::F:
      case Node::Type::A: {
        Step s;
        s.op = n.type == Node::Type::I   ? Step::Op::IntField
               : n.type == Node::Type::F ? Step::Op::RealField
                                         : Step::Op::CharField;
        s.n = n.repeat;
        s.w = n.w;
        s.d = n.d;
        add(s);
        break;
      }
      case Node::Type::Group:
        group(n, depth);
        break;
    }
  }

  // The text of a group that holds nothing but text and blanks, or false.
  static bool PlainText(const Node& g, std::string& out, bool& blanks_only) {
    std::string one;
    for (const Node& k : g.kids) {
      if (k.type == Node::Type::Text) {
        one += k.text;
        blanks_only = false;
      } else if (k.type == Node::Type::Skip) {
        one.append(static_cast<std::size_t>(k.repeat), ' ');
      } else if (k.type == Node::Type::Group) {
        std::string inner;
        if (!PlainText(k, inner, blanks_only)) return false;
        one += inner;
      } else {
        return false;
      }
      if (one.size() > kLongestRepeatedText) return false;
    }
    if (one.size() * static_cast<std::size_t>(g.repeat) > kLongestRepeatedText) return false;
    for (int r = 0; r < g.repeat; ++r) out += one;
    return true;
  }

  void group(const Node& g, int depth) {
    std::string plain;
    bool blanks_only = true;
    if (!g.has_data && PlainText(g, plain, blanks_only)) {
      text(plain, blanks_only);
      return;
    }
    cut();
    const std::size_t begin = p_.steps.size();
    Step s;
    s.op = Step::Op::Group;
    s.n = g.repeat;
    s.has_data = g.has_data;
    s.d = depth;
    if (depth + 1 > p_.counters) p_.counters = depth + 1;
    if (g.int_fields > 0) {
      s.int_fields = g.int_fields;
      s.int_digits = g.int_digits;
      s.w = g.int_width;
      s.slots_at = static_cast<std::int32_t>(p_.slots.size());
      p_.slots.insert(p_.slots.end(), g.int_slots.begin(), g.int_slots.end());
    }
    add(s);
    list(g.kids, 0, false, depth + 1);
    cut();
    Step r;
    r.op = Step::Op::Repeat;
    r.n = g.repeat;
    r.has_data = g.has_data;
    r.d = depth;
    r.at = static_cast<std::int32_t>(begin);
    p_.steps[begin].at = static_cast<std::int32_t>(p_.steps.size());
    add(r);
  }

  // Text (or blanks, which a read skips) after the last step: joined to it when that is
  // text too. Text read from a record is refused (as the walk refuses it) wherever it stands,
  // so blanks joined to text become text.
  void text(const std::string& t, bool blanks) {
    // No blanks is nothing; but even empty text is refused on input.
    if (t.empty() && blanks) return;
    if (open_ && !p_.steps.empty()) {
      Step& last = p_.steps.back();
      p_.text += t;
      last.n += static_cast<std::int32_t>(t.size());
      if (!blanks) last.op = Step::Op::Text;
      return;
    }
    Step s;
    s.op = blanks ? Step::Op::Blank : Step::Op::Text;
    s.at = static_cast<std::int32_t>(p_.text.size());
    s.n = static_cast<std::int32_t>(t.size());
    p_.text += t;
    add(s);
    open_ = true;
  }

  void add(const Step& s) {
    p_.steps.push_back(s);
    open_ = false;
  }
  void cut() { open_ = false; }

  LayoutProgram& p_;
  bool open_ = false;  // the last step is text that more text may join
};

}  // namespace

LayoutProgram CompileLayout(const std::vector<Node>& top, std::size_t reversion, bool has_data) {
  LayoutProgram p;
  p.has_data = has_data;
  Compiler(p).list(top, reversion, true, 0);
  return p;
}

}  // namespace mcexam
