// Compiled layouts against the walk over the tree, which defines what a layout means: every
// layout the program states (found in its sources) and random layouts, each over random
// item lists shaped to its descriptors, must give the same records when written, and the
// same items, status and records taken when read.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/records_internal.h"
#include "test_support.h"

namespace mcexam {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// The layouts of the program: every run of adjacent string literals in src/ that reads as
// a layout.

// The string literals of a C++ source, adjacent ones joined, comments and character
// literals left out.
std::vector<std::string> JoinedLiterals(const std::string& src) {
  std::vector<std::string> out;
  std::string joined;  // the literals since the last token that was not one
  bool any = false;
  std::size_t i = 0;
  auto finish = [&] {
    if (any) out.push_back(joined);
    joined.clear();
    any = false;
  };
  while (i < src.size()) {
    const char c = src[i];
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (c == '\'') {
      finish();
      for (++i; i < src.size() && src[i] != '\''; ++i)
        if (src[i] == '\\') ++i;
      ++i;
    } else if (c == '"') {
      std::string lit;
      for (++i; i < src.size() && src[i] != '"'; ++i) {
        if (src[i] == '\\' && i + 1 < src.size()) {
          ++i;
          lit += src[i] == 'n' ? '\n' : src[i] == 'f' ? '\f' : src[i] == 'r' ? '\r' : src[i];
        } else {
          lit += src[i];
        }
      }
      ++i;
      joined += lit;
      any = true;
    } else if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      ++i;
    } else {
      finish();
      ++i;
    }
  }
  finish();
  return out;
}

std::vector<std::string> ProgramLayouts() {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(MCEXAM_SOURCE_DIR) / "src")) {
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    for (const std::string& lit : JoinedLiterals(testing::ReadFile(e.path()))) {
      if (lit.size() < 2 || lit.front() != '(' || lit.back() != ')') continue;
      try {
        layout(lit);
      } catch (const std::logic_error&) {
        continue;  // a text in parentheses, not a layout
      }
      if (std::find(found.begin(), found.end(), lit) == found.end()) found.push_back(lit);
    }
  }
  return found;
}

// ---------------------------------------------------------------------------------------
// Random layouts

std::string RandomList(std::mt19937& rng, int depth) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string s;
  const int items = 1 + pick(4);
  for (int k = 0; k < items; ++k) {
    if (k > 0 && pick(5) != 0) s += ',';
    auto count = [&] { return pick(3) == 0 ? std::to_string(1 + pick(4)) : std::string(); };
    switch (pick(depth < 3 ? 9 : 7)) {
      case 0: {
        // Quoted text; a quote inside is doubled.
        const char q = pick(4) == 0 ? '"' : '\'';
        std::string body;
        for (int c = pick(4); c > 0; --c) {
          const char ch = "AB 'X9"[pick(6)];
          body += ch == q ? std::string(2, q) : std::string(1, ch);
        }
        s += q + body + q;
        break;
      }
      case 1:
        s += std::to_string(pick(4)) + "X";
        break;
      case 2:
        s += pick(2) ? "/" : std::to_string(1 + pick(3)) + "/";
        break;
      case 3:
      case 4:
        s += count() + "I" + std::to_string(1 + pick(6));
        break;
      case 5:
        s += count() + "A" + (pick(3) == 0 ? std::string() : std::to_string(1 + pick(6)));
        break;
      case 6:
        s += count() + "F" + std::to_string(1 + pick(9)) + "." + std::to_string(pick(4));
        break;
      default:
        s += count() + "(" + RandomList(rng, depth + 1) + ")";
        break;
    }
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// Items shaped to a layout's descriptors

// The data descriptors in the order a walk meets them with items enough: the whole layout,
// then the passes from the reversion point, up to `limit` of them.
void Descriptors(const std::vector<Node>& list, std::size_t from, std::vector<Node::Type>& out,
                 std::size_t limit) {
  for (std::size_t k = from; k < list.size() && out.size() < limit; ++k) {
    const Node& n = list[k];
    if (n.type == Node::Type::Group) {
      for (int r = 0; r < n.repeat && out.size() < limit; ++r) Descriptors(n.kids, 0, out, limit);
    } else if (n.type == Node::Type::I || n.type == Node::Type::F || n.type == Node::Type::A) {
      for (int r = 0; r < n.repeat && out.size() < limit; ++r) out.push_back(n.type);
    }
  }
}

std::vector<Node::Type> DescriptorSequence(const Layout& lay, std::size_t limit) {
  std::vector<Node::Type> seq;
  Descriptors(lay.top, 0, seq, limit);
  if (!lay.has_data) return seq;
  for (std::size_t before = 0; seq.size() < limit && seq.size() > before;) {
    before = seq.size();
    Descriptors(lay.top, lay.reversion, seq, limit);
  }
  return seq;
}

// How a run of elements of one kind is passed: as single values, or arrays of them.
enum class Shape { Scalar, Wide, Narrow, Array, Texts };

struct Piece {
  Node::Type type;
  Shape shape;
  int count;   // elements (1 for a scalar)
  int length;  // of a text
};

// The pieces of an item list: `elements` of the layout's descriptors from its beginning,
// runs of one kind cut at random into scalars and arrays; now and then an item of the
// wrong kind.
std::vector<Piece> RandomPieces(std::mt19937& rng, const std::vector<Node::Type>& seq,
                                std::size_t elements, bool reading) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < elements && i < seq.size();) {
    Node::Type t = seq[i];
    std::size_t run = 1;
    while (i + run < elements && i + run < seq.size() && seq[i + run] == t) ++run;
    if (pick(40) == 0) t = t == Node::Type::A ? Node::Type::I : Node::Type::A;
    Piece p{t, Shape::Scalar, 1, 1 + pick(9)};
    if (run > 1 || pick(3) == 0) {
      switch (pick(4)) {
        case 0:
          break;
        case 1:
          p.shape = Shape::Array;
          break;
        case 2:
          p.shape = reading && t == Node::Type::A ? Shape::Texts : Shape::Narrow;
          break;
        default:
          p.shape = Shape::Wide;
          break;
      }
    }
    if (p.shape != Shape::Scalar) p.count = 1 + pick(static_cast<int>(run));
    if (p.shape == Shape::Texts) p.count = std::min(p.count, 6);
    pieces.push_back(p);
    i += static_cast<std::size_t>(p.count);
  }
  return pieces;
}

// ---------------------------------------------------------------------------------------
// Writing

// Values of the items of a write, kept alive while the item list points at them.
struct OutValues {
  std::vector<std::vector<std::int32_t>> ints;
  std::vector<std::vector<std::int16_t>> shorts;
  std::vector<std::vector<float>> reals;
  std::vector<std::string> texts;
  std::vector<OutItem> items;
};

std::int64_t RandomInt(std::mt19937& rng) {
  switch (rng() % 5) {
    case 0:
      return static_cast<int>(rng() % 10);
    case 1:
      return -static_cast<int>(rng() % 1000);
    case 2:
      return static_cast<std::int32_t>(rng());
    default:
      return static_cast<int>(rng() % 100000);
  }
}

float RandomReal(std::mt19937& rng) {
  switch (rng() % 8) {
    case 0:
      return std::numeric_limits<float>::quiet_NaN();
    case 1:
      return rng() % 2 ? std::numeric_limits<float>::infinity() : 1e30f;
    case 2:
      return -static_cast<float>(rng() % 1000) / 997.0f;
    default:
      return static_cast<float>(static_cast<std::int32_t>(rng() % 200000) - 100000) / 64.0f;
  }
}

std::string RandomText(std::mt19937& rng, int length) {
  std::string t;
  for (int k = 0; k < length; ++k) t += "ABC xyz019*"[rng() % 11];
  return t;
}

void Build(std::mt19937& rng, const std::vector<Piece>& pieces, OutValues& v) {
  v.ints.reserve(pieces.size());
  v.shorts.reserve(pieces.size());
  v.reals.reserve(pieces.size());
  v.texts.reserve(pieces.size());
  for (const Piece& p : pieces) {
    if (p.type == Node::Type::I) {
      if (p.shape == Shape::Scalar) {
        v.items.emplace_back(RandomInt(rng));
      } else if (p.shape == Shape::Narrow) {
        auto& a = v.shorts.emplace_back();
        for (int e = 0; e < p.count; ++e) a.push_back(static_cast<std::int16_t>(RandomInt(rng)));
        v.items.emplace_back(shorts(a));
      } else {
        auto& a = v.ints.emplace_back();
        for (int e = 0; e < p.count; ++e) a.push_back(static_cast<std::int32_t>(RandomInt(rng)));
        v.items.emplace_back(ints(a));
      }
    } else if (p.type == Node::Type::F) {
      if (p.shape == Shape::Scalar) {
        v.items.emplace_back(RandomReal(rng));
      } else if (p.shape == Shape::Wide) {
        v.items.emplace_back(static_cast<double>(RandomReal(rng)) * 1.0000001);
      } else {
        auto& a = v.reals.emplace_back();
        for (int e = 0; e < p.count; ++e) a.push_back(RandomReal(rng));
        v.items.emplace_back(reals(a));
      }
    } else {
      if (p.shape == Shape::Scalar) {
        v.items.emplace_back(std::string_view(v.texts.emplace_back(RandomText(rng, p.length - 1))));
      } else if (p.shape == Shape::Narrow) {
        v.items.emplace_back(RandomText(rng, 1)[0]);
      } else {
        v.items.emplace_back(chars(v.texts.emplace_back(RandomText(rng, p.count))));
      }
    }
  }
}

// What a write gives: its records, or the fault it reports.
struct Written {
  std::string text;
  std::vector<std::size_t> ends;
  std::string fault;
  bool operator==(const Written&) const = default;
};

template <class F>
Written Capture(F&& write) {
  Written w;
  try {
    write(w.text, w.ends);
  } catch (const std::logic_error& e) {
    w = Written{};
    w.fault = e.what();
  }
  return w;
}

// The layout written over `trials` random item lists by both; a description of the first
// difference, empty when there is none.
std::string CompareWrites(const std::string& text, std::mt19937& rng, int trials) {
  const Layout& lay = layout(text);
  const std::vector<Node::Type> seq = DescriptorSequence(lay, 400);
  for (int t = 0; t < trials; ++t) {
    const std::size_t elements = seq.empty() ? rng() % 2 : rng() % (seq.size() + 2);
    OutValues v;
    Build(rng, RandomPieces(rng, seq, elements, false), v);
    Written walked = Capture([&](std::string& s, std::vector<std::size_t>& e) {
      InterpretWrite(lay, v.items, s, e);
    });
    Written compiled =
        Capture([&](std::string& s, std::vector<std::size_t>& e) { FormatItems(lay, v.items, s, e); });
    if (walked != compiled) {
      return text + " over " + std::to_string(v.items.size()) + " items: \"" + compiled.text +
             "\" " + compiled.fault + " instead of \"" + walked.text + "\" " + walked.fault;
    }
  }
  return "";
}

// ---------------------------------------------------------------------------------------
// Reading

// The variables of a read, all in one block of bytes so that two reads can be compared.
struct InTargets {
  std::vector<std::int32_t> ints = std::vector<std::int32_t>(64, -7);
  std::vector<std::int16_t> shorts = std::vector<std::int16_t>(64, -7);
  std::vector<float> reals = std::vector<float>(64, -7.0f);
  std::vector<char> chars = std::vector<char>(256, '?');
  std::array<Text<1>, 8> t1;
  std::array<Text<3>, 8> t3;
  std::array<Text<9>, 8> t9;
  // Arrays of 1 to 6 texts.
  std::array<Text<2>, 1> p1;
  std::array<Text<2>, 2> p2;
  std::array<Text<2>, 3> p3;
  std::array<Text<2>, 4> p4;
  std::array<Text<2>, 5> p5;
  std::array<Text<2>, 6> p6;
  std::vector<InItem> items;

  std::string state() const {
    std::string s;
    auto add = [&s](const void* p, std::size_t n) { s.append(static_cast<const char*>(p), n); };
    add(ints.data(), ints.size() * 4);
    add(shorts.data(), shorts.size() * 2);
    add(reals.data(), reals.size() * 4);
    add(chars.data(), chars.size());
    add(&t1, sizeof t1);
    add(&t3, sizeof t3);
    add(&t9, sizeof t9);
    add(&p1, sizeof p1);
    add(&p2, sizeof p2);
    add(&p3, sizeof p3);
    add(&p4, sizeof p4);
    add(&p5, sizeof p5);
    add(&p6, sizeof p6);
    return s;
  }

  InItem texts(int k) {
    switch (k) {
      case 1:
        return InItem(p1);
      case 2:
        return InItem(p2);
      case 3:
        return InItem(p3);
      case 4:
        return InItem(p4);
      case 5:
        return InItem(p5);
      default:
        return InItem(p6);
    }
  }
};

void Build(const std::vector<Piece>& pieces, InTargets& v) {
  std::size_t ni = 0, ns = 0, nr = 0, nc = 0, n1 = 0, n3 = 0, n9 = 0;
  for (const Piece& p : pieces) {
    const std::size_t k = static_cast<std::size_t>(p.count);
    if (p.type == Node::Type::I || p.type == Node::Type::F) {
      if (p.shape == Shape::Scalar) {
        if (ni >= v.ints.size()) return;
        v.items.emplace_back(v.ints[ni++]);
      } else if (p.shape == Shape::Wide) {
        if (nr >= v.reals.size()) return;
        v.items.emplace_back(v.reals[nr++]);
      } else if (p.shape == Shape::Narrow) {
        if (ns + k > v.shorts.size()) return;
        v.items.emplace_back(shorts(std::span<std::int16_t>(v.shorts).subspan(ns, k)));
        ns += k;
      } else {
        if (ni + k > v.ints.size()) return;
        v.items.emplace_back(ints(std::span<std::int32_t>(v.ints).subspan(ni, k)));
        ni += k;
      }
    } else if (p.shape == Shape::Scalar) {
      const int which = p.length % 4;
      if (which == 0 && n1 < 8) v.items.emplace_back(v.t1[n1++]);
      else if (which == 1 && n3 < 8) v.items.emplace_back(v.t3[n3++]);
      else if (n9 < 8) v.items.emplace_back(v.t9[n9++]);
      else return;
    } else if (p.shape == Shape::Texts) {
      v.items.push_back(v.texts(p.count));
    } else {
      if (nc + k > v.chars.size()) return;
      v.items.emplace_back(chars(std::span<char>(v.chars).subspan(nc, k)));
      nc += k;
    }
  }
}

// What a read gives: its status, the bad field, the records it took, its variables, or
// the fault it reports.
struct Read {
  ReadStatus status = ReadStatus::Ok;
  std::string bad_field = "untouched";
  int taken = 0;
  std::string state;
  std::string fault;
  bool operator==(const Read&) const = default;
};

Read ReadBy(bool compiled, const Layout& lay, const std::vector<Piece>& pieces,
            const std::vector<std::string>& records, bool blank_zero) {
  InTargets v;
  Build(pieces, v);
  Read r;
  std::function<bool(std::string_view&)> next = [&](std::string_view& rec) {
    if (r.taken >= static_cast<int>(records.size())) return false;
    rec = records[static_cast<std::size_t>(r.taken++)];
    return true;
  };
  try {
    r.status = compiled ? CompiledRead(lay, v.items, blank_zero, next, r.bad_field)
                        : InterpretRead(lay, v.items, blank_zero, next, r.bad_field);
    r.state = v.state();
  } catch (const std::logic_error& e) {
    r = Read{};
    r.fault = e.what();
  }
  return r;
}

std::string RandomRecord(std::mt19937& rng) {
  std::string r;
  const int length = static_cast<int>(rng() % 40);
  for (int k = 0; k < length; ++k) {
    const unsigned c = rng() % 20;
    r += c < 9 ? ' ' : c < 18 ? static_cast<char>('0' + rng() % 10) : "+-AB"[rng() % 4];
  }
  return r;
}

std::string CompareReads(const std::string& text, std::mt19937& rng, int trials) {
  const Layout& lay = layout(text);
  const std::vector<Node::Type> seq = DescriptorSequence(lay, 200);
  for (int t = 0; t < trials; ++t) {
    const std::size_t elements = seq.empty() ? rng() % 2 : rng() % (seq.size() + 2);
    const std::vector<Piece> pieces = RandomPieces(rng, seq, elements, true);
    std::vector<std::string> records;
    for (unsigned n = rng() % 5; n > 0; --n) records.push_back(RandomRecord(rng));
    const bool blank_zero = rng() % 2 == 0;
    const Read walked = ReadBy(false, lay, pieces, records, blank_zero);
    const Read compiled = ReadBy(true, lay, pieces, records, blank_zero);
    if (walked != compiled) {
      return text + ": status " + std::to_string(static_cast<int>(compiled.status)) + " after " +
             std::to_string(compiled.taken) + " records, bad field '" + compiled.bad_field +
             "' " + compiled.fault + " instead of status " +
             std::to_string(static_cast<int>(walked.status)) + " after " +
             std::to_string(walked.taken) + ", '" + walked.bad_field + "' " + walked.fault +
             (compiled.state != walked.state ? " (other values read)" : "");
    }
  }
  return "";
}

// ---------------------------------------------------------------------------------------

TEST(CompiledLayouts, EveryLayoutOfTheProgramWritesAndReadsAsTheWalk) {
  const std::vector<std::string> layouts = ProgramLayouts();
  // The scan finds layouts stated on one line and layouts joined from several literals.
  EXPECT_NE(std::find(layouts.begin(), layouts.end(), "(' TYPE ',I3)"), layouts.end());
  EXPECT_NE(std::find(layouts.begin(), layouts.end(),
                      "('0THE FOLLOWING QUESTIONS, NUMBERED IN THE ORDER OF THEIR APPEARANCE "
                      "ON THE ABOVE LIST,',/,' HAVE BEEN FLAGGED AS CONTINUATION QUESTIONS: ',"
                      "(29I3))"),
            layouts.end());
  std::mt19937 rng(20240611);
  for (const std::string& text : layouts) {
    EXPECT_EQ(CompareWrites(text, rng, 60), "");
    EXPECT_EQ(CompareReads(text, rng, 60), "");
  }
}

TEST(CompiledLayouts, RandomLayoutsWriteAndReadAsTheWalk) {
  std::mt19937 rng(777);
  for (int k = 0; k < 1500; ++k) {
    const std::string text = "(" + RandomList(rng, 0) + ")";
    try {
      layout(text);
    } catch (const std::logic_error&) {
      continue;  // a list the notation refuses (a repeat count before text, say)
    }
    ASSERT_EQ(CompareWrites(text, rng, 6), "");
    ASSERT_EQ(CompareReads(text, rng, 6), "");
  }
}

// The cases the compiler lays out differently from the tree: text and blanks joined, groups
// of text written out, the reversion point inside joined text, loops inside loops, and
// groups of integer fields over arrays that end inside a repetition.
TEST(CompiledLayouts, JoinedTextRepeatedGroupsAndReversion) {
  std::vector<std::int32_t> seven{1, -12, 1000, 4, 5, 6, 7};
  std::vector<std::int16_t> five{3, 0, 9, 7, 12};
  std::mt19937 rng(5);
  for (const char* text : {"(' A',2X,'B',3('*',1X),I2)", "(I2,2('XY'),I1)", "(2(' ',2('-')),/,I3)",
                           "(I1,(2X,'Q'),I2)", "(2(2(I1,1X),'|'),' END')", "(3(2I3,1X),I2)",
                           "(4(1X,2I1))", "(1X,(5I1,1X,I2))", "(10('***'))", "(2/,I2,3X,/)"}) {
    const Layout& lay = layout(text);
    for (const std::vector<OutItem>& items :
         std::vector<std::vector<OutItem>>{{},
                                           {OutItem(7)},
                                           {OutItem(ints(seven))},
                                           {OutItem(shorts(five)), OutItem(3)},
                                           {OutItem(ints(seven)), OutItem(ints(seven))}}) {
      Written walked =
          Capture([&](std::string& s, std::vector<std::size_t>& e) { InterpretWrite(lay, items, s, e); });
      Written compiled =
          Capture([&](std::string& s, std::vector<std::size_t>& e) { FormatItems(lay, items, s, e); });
      EXPECT_EQ(compiled, walked) << text << " over " << items.size() << " items: \""
                                  << compiled.text << "\" " << compiled.fault << " instead of \""
                                  << walked.text << "\" " << walked.fault;
    }
    EXPECT_EQ(CompareReads(text, rng, 50), "");
  }
}

}  // namespace
}  // namespace mcexam
