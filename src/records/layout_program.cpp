// Write and read statements: the compiled program of a layout run over the items, the
// records built in place in the unit's output buffer or taken apart where they were read;
// and free-form records, item by item.
#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/records_internal.h"

namespace mcexam {

namespace {

// One pass over the steps from `pc` to the end, for output and input alike: the walk of the
// tree laid out flat. A data step stops the pass when no item is left for it, and a group
// with data is not begun, nor repeated, without an item. The context holds the item cursor
// `cur` and has text(t, n), skip(n), new_record() (false at the end of the file: the pass
// stops), fields(step, left) (how many of the `left` repetitions of a data step it took, 0
// for a field that cannot be converted), int_groups(step) (the repetitions of a group of I
// fields it took at once) and ok() (no read has failed).
template <class Context>
Flow Pass(const LayoutProgram& p, std::size_t pc, Context& c, int* counters) {
  const Step* steps = p.steps.data();
  const std::size_t end = p.steps.size();
  while (pc < end) {
    const Step& s = steps[pc];
    switch (s.op) {
      case Step::Op::Text:
        c.text(p.text.data() + s.at, s.n);
        ++pc;
        break;
      case Step::Op::Blank:
        c.skip(s.n);
        ++pc;
        break;
      case Step::Op::Records:
        for (int r = 0; r < s.n; ++r)
          if (!c.new_record()) return Flow::Stop;
        ++pc;
        break;
      case Step::Op::IntField:
      case Step::Op::RealField:
      case Step::Op::CharField:
        for (int r = 0; r < s.n;) {
          if (c.cur.done()) return Flow::Stop;
          const int took = c.fields(s, s.n - r);
          if (took == 0) return Flow::Stop;
          r += took;
        }
        ++pc;
        break;
      case Step::Op::Group: {
        const int r = c.int_groups(s, p);
        if (r >= s.n) {
          pc = static_cast<std::size_t>(s.at) + 1;
          break;
        }
        if (s.has_data && c.cur.done()) return Flow::Stop;
        counters[s.d] = r;
        ++pc;
        break;
      }
      case Step::Op::Repeat:
        if (++counters[s.d] < s.n) {
          if (s.has_data && c.cur.done()) return Flow::Stop;
          pc = static_cast<std::size_t>(s.at) + 1;
        } else {
          ++pc;
        }
        break;
    }
  }
  return Flow::Go;
}

// A whole statement: the program from its beginning, then, as long as items remain at its
// end, on a new record from the reversion point.
template <class Context>
void RunProgram(const LayoutProgram& p, Context& c) {
  int few[8];
  std::vector<int> many;
  int* counters = few;
  if (p.counters > 8) {
    many.resize(static_cast<std::size_t>(p.counters));
    counters = many.data();
  }
  Flow f = Pass(p, 0, c, counters);
  while (f == Flow::Go && !c.cur.done()) {
    if (!p.has_data) throw std::logic_error("items left for a layout without data fields");
    if (!c.new_record()) return;
    const std::size_t before = c.cur.consumed();
    f = Pass(p, p.reversion, c, counters);
    if (c.cur.consumed() == before && c.ok())
      throw std::logic_error("layout reversion takes no item");
  }
}

// ---------------------------------------------------------------------------------------
// Output

// n characters at p in a field of w columns (w = 0: as many as there are): right-justified
// when the field is wider, their first w when it is narrower.
template <class Sink>
void PutChars(Sink& out, const char* p, int n, int w) {
  if (w == 0) w = n;
  char* to = out.extend(static_cast<std::size_t>(w));
  if (w >= n) {
    std::memset(to, ' ', static_cast<std::size_t>(w - n));
    std::memcpy(to + (w - n), p, static_cast<std::size_t>(n));
  } else {
    std::memcpy(to, p, static_cast<std::size_t>(w));
  }
}

// Builds the records in the sink's buffer, where they stay: `Sink` has extend(n), which adds
// n bytes at the end of the record being built and returns where they are, and end_record().
template <class Sink>
struct OutContext {
  OutCursor cur;
  Sink& out;

  void text(const char* t, int n) { std::memcpy(out.extend(static_cast<std::size_t>(n)), t, n); }
  void skip(int n) { std::memset(out.extend(static_cast<std::size_t>(n)), ' ', n); }
  bool new_record() {
    out.end_record();
    return true;
  }
  bool ok() const { return true; }

  // Up to the group's repetitions of a group of I fields and blanks over an integer array,
  // as long as the array holds a whole repetition: blank columns added at once, each field
  // filled at its place in the repetition. Returns the repetitions written; the pass does
  // the rest (a repetition the array cannot fill, another item).
  int int_groups(const Step& g, const LayoutProgram& p) {
    if (g.int_fields == 0 || cur.done()) return 0;
    const OutItem& it = cur.item();
    const int whole = std::min(g.n, cur.left_in_item() / g.int_fields);
    if (whole == 0) return 0;
    if (it.kind() == OutItem::Kind::Ints)
      IntGroups(g, p, whole, static_cast<const std::int32_t*>(it.ptr()) + cur.sub());
    else if (it.kind() == OutItem::Kind::Shorts)
      IntGroups(g, p, whole, static_cast<const std::int16_t*>(it.ptr()) + cur.sub());
    else
      return 0;
    cur.advance(whole * g.int_fields);
    return whole;
  }

  template <class T>
  void IntGroups(const Step& g, const LayoutProgram& p, int whole, const T* v) {
    const std::size_t width = static_cast<std::size_t>(g.w);
    char* to = out.extend(static_cast<std::size_t>(whole) * width);
    std::memset(to, ' ', static_cast<std::size_t>(whole) * width);
    const Node::IntSlot* slots = p.slots.data() + g.slots_at;
    const int n = g.int_fields;
    if (g.int_digits) {
      // One column per field (5I1 and the like).
      for (int r = 0; r < whole; ++r, to += width, v += n)
        for (int f = 0; f < n; ++f) to[slots[f].at] = DigitColumn(v[f]);
      return;
    }
    for (int r = 0; r < whole; ++r, to += width, v += n)
      for (int f = 0; f < n; ++f) FillIntField(to + slots[f].at, v[f], slots[f].w);
  }

  // Writes up to `left` repetitions of a data step from the items; returns how many it
  // wrote. A run of elements of one array goes at once.
  int fields(const Step& s, int left) {
    const OutItem& it = cur.item();
    using K = OutItem::Kind;
    const int sub = cur.sub();
    int k = 1;
    switch (s.op) {
      case Step::Op::IntField: {
        if (it.kind() == K::Int) {
          char* to = out.extend(static_cast<std::size_t>(s.w));
          std::memset(to, ' ', static_cast<std::size_t>(s.w));
          FillIntField(to, it.int_value(), s.w);
          break;
        }
        if (it.kind() != K::Ints && it.kind() != K::Shorts)
          throw std::logic_error("I descriptor with a non-integer item");
        k = std::min(left, cur.left_in_item());
        char* to = out.extend(static_cast<std::size_t>(k) * static_cast<std::size_t>(s.w));
        if (it.kind() == K::Ints)
          FillIntFields(to, static_cast<const std::int32_t*>(it.ptr()) + sub, k, s.w);
        else
          FillIntFields(to, static_cast<const std::int16_t*>(it.ptr()) + sub, k, s.w);
        break;
      }
      case Step::Op::RealField: {
        if (it.kind() == K::Real || it.kind() == K::Double) {
          FillRealField(out.extend(static_cast<std::size_t>(s.w)), it.real_value(), s.w, s.d);
          break;
        }
        if (it.kind() != K::Reals) throw std::logic_error("F descriptor with a non-real item");
        k = std::min(left, cur.left_in_item());
        const float* v = static_cast<const float*>(it.ptr()) + sub;
        for (int e = 0; e < k; ++e)
          FillRealField(out.extend(static_cast<std::size_t>(s.w)), v[e], s.w, s.d);
        break;
      }
      default: {
        if (it.kind() == K::Str) {
          PutChars(out, static_cast<const char*>(it.ptr()), it.count(), s.w);
        } else if (it.kind() == K::Char) {
          const char ch = it.char_value();
          PutChars(out, &ch, 1, s.w);
        } else if (it.kind() == K::Chars) {
          // A run of single characters (80A1 and the like), each in its field.
          k = std::min(left, cur.left_in_item());
          const char* from = static_cast<const char*>(it.ptr()) + sub;
          if (s.w <= 1) {
            std::memcpy(out.extend(static_cast<std::size_t>(k)), from, static_cast<std::size_t>(k));
          } else {
            for (int e = 0; e < k; ++e) PutChars(out, from + e, 1, s.w);
          }
        } else {
          throw std::logic_error("A descriptor with a non-character item");
        }
        break;
      }
    }
    cur.advance(k);
    return k;
  }
};

template <class Sink>
void WriteWith(const Layout& lay, std::span<const OutItem> items, Sink& sink) {
  OutContext<Sink> c{OutCursor(items), sink};
  RunProgram(lay.program, c);
  c.out.end_record();
}

// Records kept in memory: their bytes end to end, and where each ends.
template <class Buffer>
struct MemorySink {
  Buffer& text;
  std::vector<std::size_t>& ends;
  char* extend(std::size_t n) {
    if constexpr (std::is_same_v<Buffer, std::string>) {
      const std::size_t at = text.size();
      text.resize(at + n);
      return text.data() + at;
    } else {
      return text.extend(n);
    }
  }
  void end_record() { ends.push_back(text.size()); }
};

// ---------------------------------------------------------------------------------------
// Input

template <class Next>
struct InContext : FieldReader<Next&> {
  using FieldReader<Next&>::FieldReader;
  using FieldReader<Next&>::cur;

  void text(const char*, int) { throw std::logic_error("quoted text is not used for input"); }
  int int_groups(const Step&, const LayoutProgram&) { return 0; }

  // Reads fields of a data step, up to `left` of them; 0 when one cannot be converted.
  int fields(const Step& s, int left) {
    if (s.op == Step::Op::CharField && cur.item().kind() == InItem::Kind::Texts)
      return this->take_texts(s.w, left);
    if (s.op == Step::Op::IntField) return this->take_int(s.w) ? 1 : 0;
    if (s.op == Step::Op::CharField) {
      this->take_chars(s.w);
      return 1;
    }
    throw std::logic_error("F descriptor is not used for input");
  }
};

// The records of one read statement from `next`; `bad_field` is left as it was when there
// is not even a first record.
template <class Next>
ReadStatus ReadWith(const Layout& lay, std::span<InItem> items, bool blank_zero, Next& next,
                    std::string& bad_field) {
  InContext<Next> c(items, next, blank_zero);
  if (!c.new_record()) return ReadStatus::End;
  RunProgram(lay.program, c);
  bad_field = std::move(c.bad_field);
  return c.status;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Statements

void Records::write_items(int unit, const Layout& lay, std::span<const OutItem> items) {
  if (unit == kScreen) {
    // A screen line is built whole, then shown.
    struct ScreenSink {
      Records& self;
      char* extend(std::size_t n) { return self.scratch_.extend(n); }
      void end_record() {
        self.write_record(kScreen, self.scratch_.view());
        self.scratch_.clear();
      }
    } sink{*this};
    scratch_.clear();
    WriteWith(lay, items, sink);
    return;
  }
  struct FileSink {
    Records& self;
    Unit& u;
    char* extend(std::size_t n) { return u.obuf.extend(n); }
    void end_record() { self.end_buffered_record(u); }
  } sink{*this, unit_for_io(unit)};
  if (sink.u.mode != Unit::Mode::Writing) start_writing(sink.u);
  WriteWith(lay, items, sink);
}

void FormatItems(const Layout& lay, std::span<const OutItem> items, std::string& text,
                 std::vector<std::size_t>& ends) {
  MemorySink<std::string> sink{text, ends};
  WriteWith(lay, items, sink);
}

ReadStatus CompiledRead(const Layout& lay, std::span<InItem> items, bool blank_zero,
                        const std::function<bool(std::string_view&)>& next,
                        std::string& bad_field) {
  return ReadWith(lay, items, blank_zero, next, bad_field);
}

void Records::write_items_each(std::span<const int> units, const Layout& lay,
                               std::span<const OutItem> items) {
  each_.clear();
  each_ends_.clear();
  MemorySink<RecordBuffer> sink{each_, each_ends_};
  WriteWith(lay, items, sink);
  for (int unit : units) {
    std::size_t from = 0;
    for (std::size_t end : each_ends_) {
      write_record(unit, each_.view().substr(from, end - from));
      from = end;
    }
  }
}

void Records::write_free_items(int unit, std::span<const OutItem> items) {
  constexpr std::size_t kWidth = 132;
  RecordBuffer& line = scratch_;
  line.clear();
  auto put = [&](std::string_view piece) {
    if (!line.empty() && line.size() + piece.size() > kWidth) {
      write_record(unit, line.view());
      line.clear();
    }
    line.append(piece);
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
      case K::Chars:
        put(std::string_view(static_cast<const char*>(it.ptr()),
                             static_cast<std::size_t>(it.count())));
        break;
      case K::Char: {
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
      case K::Double:
        throw std::logic_error("free-form output of a double-precision value");
    }
  }
  write_record(unit, line.view());
}

ReadStatus Records::read_items(int unit, const Layout& lay, std::span<InItem> items) {
  if (unit == kKeyboard) {
    auto next = [this](std::string_view& r) { return next_keyboard(r); };
    return ReadWith(lay, items, false, next, last_error_field_);
  }
  if (unit == kScreen) throw std::logic_error("read from the screen");
  Unit& u = unit_for_io(unit);
  auto next = [this, &u](std::string_view& r) { return next_record(u, r); };
  return ReadWith(lay, items, u.blank_zero, next, last_error_field_);
}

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
      } else if (it.kind() == InItem::Kind::Str || it.kind() == InItem::Kind::Chars ||
                 it.kind() == InItem::Kind::Texts) {
        throw std::logic_error("free-form input of a character item");
      } else {
        std::int64_t v;
        good = ParseIntToken(tok, v) && StoreInt(it, cur.sub(), v);
      }
      if (!good) {
        last_error_field_ = std::string(tok);
        return ReadStatus::Error;
      }
      cur.advance();
    }
  }
  return ReadStatus::Ok;
}

}  // namespace mcexam
