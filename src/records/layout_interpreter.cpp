// The interpreter of layouts: walks the tree of a parsed layout over the items to build or
// take apart records. This walk is what a layout means; the statements run the layout's
// compiled program (layout_program.cpp), which the record layer's tests hold against it.
#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/records_internal.h"

namespace mcexam {

namespace {

// One walk over a list of nodes, for output and input alike: descriptors are taken left to
// right, groups repeated, and the walk stops at the first data descriptor for which no
// item is left. The context says what each descriptor does in its direction: it holds the
// item cursor `cur` and has text(t), skip(n), new_record() (false at end of file: the walk
// stops), fields(n, left) (how many of the `left` repetitions of a data descriptor it
// took, 0 for a field that cannot be converted) and ok() (no read has failed).
template <class Context>
Flow Walk(const std::vector<Node>& list, std::size_t from, Context& c) {
  for (std::size_t k = from; k < list.size(); ++k) {
    const Node& n = list[k];
    switch (n.type) {
      case Node::Type::Text:
        c.text(n.text);
        break;
      case Node::Type::Skip:
        c.skip(n.repeat);
        break;
      case Node::Type::Slash:
        for (int r = 0; r < n.repeat; ++r)
          if (!c.new_record()) return Flow::Stop;
        break;
      case Node::Type::Group:
        for (int r = c.int_groups(n, n.repeat); r < n.repeat; ++r) {
          // With no item left, a repetition of a group that holds a data descriptor is
          // not begun.
          if (n.has_data && c.cur.done()) return Flow::Stop;
          if (Walk(n.kids, 0, c) == Flow::Stop) return Flow::Stop;
        }
        break;
      default:  // data descriptor
        for (int r = 0; r < n.repeat;) {
          if (c.cur.done()) return Flow::Stop;
          int took = c.fields(n, n.repeat - r);
          if (took == 0) return Flow::Stop;
          r += took;
        }
        break;
    }
  }
  return Flow::Go;
}

// Runs a whole layout over the items: from its beginning, then, as long as items remain at
// the final parenthesis, on a new record from the reversion point.
template <class Context>
void RunLayout(const Layout& lay, Context& c) {
  Flow f = Walk(lay.top, 0, c);
  while (f == Flow::Go && !c.cur.done()) {
    if (!lay.has_data) throw std::logic_error("items left for a layout without data fields");
    if (!c.new_record()) return;
    std::size_t before = c.cur.consumed();
    f = Walk(lay.top, lay.reversion, c);
    if (c.cur.consumed() == before && c.ok())
      throw std::logic_error("layout reversion takes no item");
  }
}

// ---------------------------------------------------------------------------------------
// Output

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
        PutChars(line, static_cast<const char*>(it.ptr()) + s, 1, n.w);
      } else {
        throw std::logic_error("A descriptor with a non-character item");
      }
      break;
    }
    default:
      break;
  }
  cur.advance();
}

// The record being built goes straight into the unit's output buffer (or a line buffer
// for the screen); `end` finishes it and starts the next.
struct OutContext {
  OutCursor cur;
  std::string& line;
  void (*end)(void*);
  void* target;

  void end_record() { end(target); }
  void text(const std::string& t) { line += t; }
  void skip(int n) { line.append(static_cast<std::size_t>(n), ' '); }
  bool new_record() {
    end_record();
    return true;
  }
  bool ok() const { return true; }

  // Up to `reps` repetitions of a group of I fields and blanks over an integer array, as
  // long as the array holds a whole repetition: written as the walk would write them, but
  // into blank columns added to the record at once, each field at its place in the
  // repetition. Returns the repetitions written; the walk does the rest (a repetition the
  // array cannot fill, another item).
  int int_groups(const Node& g, int reps) {
    if (g.int_fields == 0 || cur.done()) return 0;
    const OutItem& it = cur.item();
    int whole = std::min(reps, cur.left_in_item() / g.int_fields);
    if (whole == 0) return 0;
    if (it.kind() == OutItem::Kind::Ints)
      IntGroups(g, whole, static_cast<const std::int32_t*>(it.ptr()) + cur.sub());
    else if (it.kind() == OutItem::Kind::Shorts)
      IntGroups(g, whole, static_cast<const std::int16_t*>(it.ptr()) + cur.sub());
    else
      return 0;
    cur.advance(whole * g.int_fields);
    return whole;
  }

  template <class T>
  void IntGroups(const Node& g, int whole, const T* v) {
    std::size_t at = line.size();
    line.resize(at + static_cast<std::size_t>(whole) * static_cast<std::size_t>(g.int_width), ' ');
    char* out = line.data() + at;
    const Node::IntSlot* slots = g.int_slots.data();
    const std::size_t n = g.int_slots.size();
    if (g.int_digits) {
      // One column per field (5I1 and the like).
      for (int r = 0; r < whole; ++r, out += g.int_width, v += n)
        for (std::size_t f = 0; f < n; ++f) out[slots[f].at] = DigitColumn(v[f]);
      return;
    }
    for (int r = 0; r < whole; ++r, out += g.int_width, v += n)
      for (std::size_t f = 0; f < n; ++f) FillIntField(out + slots[f].at, v[f], slots[f].w);
  }

  // Writes up to `left` repetitions of a data descriptor; returns how many it wrote.
  int fields(const Node& n, int left) {
    const OutItem& it = cur.item();
    if (n.type == Node::Type::A && it.kind() == OutItem::Kind::Chars && n.w <= 1) {
      // Bulk copy of a run of single characters (80A1 and the like).
      int k = std::min(left, cur.left_in_item());
      line.append(static_cast<const char*>(it.ptr()) + cur.sub(), static_cast<std::size_t>(k));
      cur.advance(k);
      return k;
    }
    if (n.type == Node::Type::I &&
        (it.kind() == OutItem::Kind::Ints || it.kind() == OutItem::Kind::Shorts)) {
      // A run of integers from one array (40I1 and the like).
      int k = std::min(left, cur.left_in_item());
      if (it.kind() == OutItem::Kind::Ints)
        PutIntFields(line, static_cast<const std::int32_t*>(it.ptr()) + cur.sub(), k, n.w);
      else
        PutIntFields(line, static_cast<const std::int16_t*>(it.ptr()) + cur.sub(), k, n.w);
      cur.advance(k);
      return k;
    }
    PutField(n, cur, line);
    return 1;
  }
};

// ---------------------------------------------------------------------------------------
// Input

struct InContext : FieldReader<const std::function<bool(std::string_view&)>&> {
  using FieldReader::FieldReader;

  void text(const std::string&) { throw std::logic_error("quoted text is not used for input"); }
  int int_groups(const Node&, int) { return 0; }
  // Reads fields of a data descriptor, up to `left` of them; 0 when one cannot be
  // converted.
  int fields(const Node& n, int left) {
    if (n.type == Node::Type::A && cur.item().kind() == InItem::Kind::Texts)
      return take_texts(n.w, left);
    if (n.type == Node::Type::I) return take_int(n.w) ? 1 : 0;
    if (n.type == Node::Type::A) {
      take_chars(n.w);
      return 1;
    }
    throw std::logic_error("F descriptor is not used for input");
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The walk as a whole

void InterpretWrite(const Layout& lay, std::span<const OutItem> items, std::string& text,
                    std::vector<std::size_t>& ends) {
  struct Target {
    std::string& text;
    std::vector<std::size_t>& ends;
  } target{text, ends};
  OutContext c{OutCursor(items), text,
               [](void* p) {
                 auto* t = static_cast<Target*>(p);
                 t->ends.push_back(t->text.size());
               },
               &target};
  RunLayout(lay, c);
  c.end_record();
}

ReadStatus InterpretRead(const Layout& lay, std::span<InItem> items, bool blank_zero,
                         const std::function<bool(std::string_view&)>& next,
                         std::string& bad_field) {
  InContext c(items, next, blank_zero);
  if (!c.new_record()) return ReadStatus::End;
  RunLayout(lay, c);
  bad_field = c.bad_field;
  return c.status;
}

}  // namespace mcexam
