#include "versions/version_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "versions/exam_codes.h"
#include "versions/random.h"

namespace mcexam {
namespace {

using testing::EndStatus;
using testing::TestRun;
using V = std::vector<int>;

struct GroupType {
  int followers;  // IRCQ
  V firsts;       // IRQ(1..IRQM)
};

// Puts a bank structure into the tables: continuation questions and group types.
void SetBank(ExamTables& t, int nq, const V& continuation, const std::vector<GroupType>& types) {
  t.NCQ = static_cast<int>(continuation.size());
  for (int i = 1; i <= t.NCQ; ++i) t.ICQ(i) = continuation[i - 1];
  t.NTYPE = static_cast<int>(types.size());
  t.NQE = nq;
  for (int it = 1; it <= t.NTYPE; ++it) {
    const GroupType& g = types[it - 1];
    t.IRCQ(it) = g.followers;
    t.IRQM(it) = static_cast<int>(g.firsts.size());
    for (int ig = 1; ig <= t.IRQM(it); ++ig) t.IRQ(ig, it) = g.firsts[ig - 1];
    t.NQE -= (t.IRQM(it) - 1) * (t.IRCQ(it) + 1);
  }
}

V Order(const Table<int, kMaxQuestions>& y, int n) { return V(y.data(), y.data() + n); }
V Options(const ExamVersion& v, int q) {
  auto c = v.AV.column(q);
  return V(c.data(), c.data() + kOptions);
}

// The stream that a fresh RanSet gives, from draw `skip` + 1 on.
std::vector<std::int32_t> StreamFrom(std::int32_t ix, std::int32_t iy, int skip, int count) {
  RandomState g;
  RanSet(g, ix, iy);
  for (int i = 0; i < skip; ++i) RanNext(g);
  std::vector<std::int32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(RanNext(g));
  return out;
}

class VersionOrderTest : public ::testing::Test {
 protected:
  void Seed(std::int32_t ix = 19999, std::int32_t iy = 9999) { RanSet(r().rng, ix, iy); }
  mcexam::Run& r() { return *tr.run; }
  // One version, as printing and grading make it.
  void Next(int nq, int nv = 1) { MakeVersion(r().rng, r().tab, r().rec, r().ver, nq, nv); }
  void MakeOrderOf(Span1<int> y, int& n, int nv, OrderKind k) {
    MakeOrder(r().rng, r().tab, r().rec, y, n, nv, k);
  }
  V QV(int n) { return Order(r().ver.QV, n); }

  TestRun tr;
};

TEST_F(VersionOrderTest, SixQuestionBankWithoutStructure) {
  SetBank(r().tab, 6, {}, {});
  Seed();
  Next(6);
  EXPECT_EQ(QV(6), (V{1, 6, 2, 5, 3, 4}));
  EXPECT_EQ(Options(r().ver, 1), (V{5, 3, 2, 4, 1}));
  Next(6);
  EXPECT_EQ(QV(6), (V{1, 3, 5, 4, 2, 6}));
}

TEST_F(VersionOrderTest, ContinuationQuestionFollowsItsPredecessor) {
  SetBank(r().tab, 6, {6}, {});
  Seed();
  Next(6);
  EXPECT_EQ(QV(6), (V{1, 2, 5, 6, 3, 4}));
}

TEST_F(VersionOrderTest, ContinuationQuestionStaysBehindInEveryVersion) {
  SetBank(r().tab, 6, {4}, {});
  Seed(4321, 8765);
  for (int v = 1; v <= 300; ++v) {
    Next(6);
    V qv = QV(6);
    auto at3 = std::find(qv.begin(), qv.end(), 3);
    ASSERT_NE(at3 + 1, qv.end()) << "version " << v;
    EXPECT_EQ(*(at3 + 1), 4) << "version " << v;
  }
}

TEST_F(VersionOrderTest, GroupThatComesFirstStaysAndTheOtherMovesToTheEnd) {
  SetBank(r().tab, 10, {6, 9}, {{1, {5, 8}}});
  EXPECT_EQ(r().tab.NQE, 8);
  // The keyed order before any group is moved: an order made without group moves.
  Seed();
  Table<int, kMaxQuestions> sorted;
  int n = 10;
  MakeOrderOf(sorted, n, 1, OrderKind::Options);
  EXPECT_EQ(Order(sorted, 10), (V{8, 9, 1, 10, 2, 5, 6, 3, 7, 4}));

  Seed();
  Next(10);
  EXPECT_EQ(QV(10), (V{8, 9, 1, 10, 2, 3, 7, 4, 5, 6}));
}

TEST_F(VersionOrderTest, NoVersionsGiveTheBankOrderAndDrawNothing) {
  SetBank(r().tab, 10, {6, 9}, {{1, {5, 8}}});
  Seed(19999, 9999);
  for (int nv : {0, -3}) {
    Next(10, nv);
    EXPECT_EQ(QV(10), (V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    for (int q = 1; q <= 10; ++q) EXPECT_EQ(Options(r().ver, q), (V{1, 2, 3, 4, 5}));
  }
  EXPECT_EQ(RanNext(r().rng), StreamFrom(19999, 9999, 0, 1)[0]);
}

TEST_F(VersionOrderTest, AVersionDrawsSixNumbersPerBankQuestion) {
  SetBank(r().tab, 10, {6, 9}, {{1, {5, 8}}});
  Seed(555, 777);
  Next(10);
  Next(10);
  EXPECT_EQ(RanNext(r().rng), StreamFrom(555, 777, 2 * 6 * 10, 1)[0]);
}

// A version is what its definition says, call by call: MakeOrder of the questions, then of
// each bank question's five options, drawing from the same stream.
TEST_F(VersionOrderTest, AVersionIsTheQuestionOrderThenEveryOptionOrder) {
  struct Bank {
    int nq;
    V continuation;
    std::vector<GroupType> types;
  };
  for (const Bank& b : std::vector<Bank>{{1, {}, {}},
                                         {5, {}, {}},
                                         {16, {4, 6, 8, 11, 12, 14, 15}, {{1, {3, 5, 7}}, {2, {10, 13}}}},
                                         {75, {11, 14}, {{0, {20, 30}}}}}) {
    SetBank(r().tab, b.nq, b.continuation, b.types);
    TestRun step_by_step;
    SetBank(step_by_step.run->tab, b.nq, b.continuation, b.types);
    Seed(2024, 611);
    RanSet(step_by_step.run->rng, 2024, 611);
    for (int v = 1; v <= 50; ++v) {
      Next(b.nq);
      mcexam::Run& s = *step_by_step.run;
      int n = b.nq;
      MakeOrder(s.rng, s.tab, s.rec, s.ver.QV, n, 1, OrderKind::Questions);
      for (int q = 1; q <= n; ++q) {
        int five = kOptions;
        MakeOrder(s.rng, s.tab, s.rec, s.ver.AV.column(q), five, 1, OrderKind::Options);
      }
      ASSERT_EQ(QV(n), Order(s.ver.QV, n)) << b.nq << " questions, version " << v;
      for (int q = 1; q <= n; ++q)
        ASSERT_EQ(Options(r().ver, q), Options(s.ver, q)) << b.nq << " questions, q " << q;
    }
    EXPECT_EQ(RanNext(r().rng), RanNext(step_by_step.run->rng)) << b.nq << " questions";
  }
}

TEST_F(VersionOrderTest, CountAboveTheTableIsLoweredInTheCallersVariable) {
  Seed();
  Table<int, kMaxQuestions> y;
  int n = 75;
  MakeOrderOf(y, n, 0, OrderKind::Questions);
  EXPECT_EQ(n, 74);
  EXPECT_EQ(y(74), 74);

  n = 75;
  MakeOrderOf(y, n, 1, OrderKind::Questions);
  EXPECT_EQ(n, 74);
  V order = Order(y, 74);
  std::sort(order.begin(), order.end());
  for (int q = 1; q <= 74; ++q) EXPECT_EQ(order[q - 1], q);
  EXPECT_EQ(RanNext(r().rng), StreamFrom(19999, 9999, 74, 1)[0]);
}

TEST_F(VersionOrderTest, TwoTypesAreMovedInTypeOrder) {
  // Type 1: three groups of two; type 2: two groups of three. Every version keeps one
  // group of each type in its printed part; behind it come the moved groups of type 1 in
  // group order, then the moved group of type 2.
  const std::vector<GroupType> types = {{1, {3, 5, 7}}, {2, {10, 13}}};
  SetBank(r().tab, 16, {4, 6, 8, 11, 12, 14, 15}, types);
  EXPECT_EQ(r().tab.NQE, 16 - 4 - 3);
  Seed(1357, 2468);
  for (int v = 1; v <= 200; ++v) {
    Next(16);
    V qv = QV(16);
    auto position = [&](int q) {
      return static_cast<int>(std::find(qv.begin(), qv.end(), q) - qv.begin()) + 1;
    };
    std::vector<V> moved;  // first questions of the moved groups, per type
    for (const GroupType& g : types) {
      int first_pos = 99;
      for (int q : g.firsts) first_pos = std::min(first_pos, position(q));
      V behind;
      for (int q : g.firsts) {
        for (int f = 0; f <= g.followers; ++f) {
          EXPECT_EQ(position(q + f), position(q) + f) << "version " << v << ", group " << q;
        }
        if (position(q) != first_pos)
          behind.push_back(q);
        else
          EXPECT_LE(position(q), r().tab.NQE);
      }
      moved.push_back(behind);
    }
    V tail;
    for (std::size_t it = 0; it < types.size(); ++it) {
      for (int q : moved[it]) {
        for (int f = 0; f <= types[it].followers; ++f) tail.push_back(q + f);
      }
    }
    ASSERT_EQ(tail.size(), 7u);
    EXPECT_EQ(V(qv.begin() + r().tab.NQE, qv.end()), tail) << "version " << v;
  }
}

// The option rule as a table of tests, one row per number of options already ordered.
V OptionRule(const V& x) {  // x[1..5]
  V y = {1};
  for (int j = 2; j <= 5; ++j) {
    auto k = [&](int p) { return x[y[p - 1]]; };
    int v = x[j];
    int p = 0;
    if (j == 2) p = v >= k(1) ? 2 : 1;
    if (j == 3) p = v >= k(2) ? 3 : v <= k(1) ? 1 : 2;
    if (j == 4) p = v >= k(3) ? 4 : v <= k(1) ? 1 : v <= k(2) ? 2 : 3;
    if (j == 5) p = v >= k(4) ? 5 : v <= k(1) ? 1 : v >= k(3) ? 4 : v >= k(2) ? 3 : 2;
    y.insert(y.begin() + (p - 1), j);
  }
  return y;
}

TEST(OrderOptionsTest, FollowsTheInsertionRuleForEveryPatternOfEqualKeys) {
  // Keys 0..4 in every combination: all orders of five different keys and every way
  // of making some of them equal.
  V x(6);
  for (int code = 0; code < 3125; ++code) {
    for (int j = 1, c = code; j <= 5; ++j, c /= 5) x[j] = c % 5 - 2;
    V y(5);
    OrderOptions(Span1<const int>(x.data() + 1, 5), Span1<int>(y.data(), 5));
    ASSERT_EQ(y, OptionRule(x)) << "keys " << x[1] << " " << x[2] << " " << x[3] << " " << x[4]
                                << " " << x[5];
  }
  // Worked ties: equal keys keep their order except where the rule puts a key first.
  V y(5);
  V same = {0, 7, 7, 7, 7, 7};
  OrderOptions(Span1<const int>(same.data() + 1, 5), Span1<int>(y.data(), 5));
  EXPECT_EQ(y, (V{1, 2, 3, 4, 5}));
  V low = {0, 5, 9, 1, 1, 1};  // options 3..5 tie with the smallest key: each goes first
  OrderOptions(Span1<const int>(low.data() + 1, 5), Span1<int>(y.data(), 5));
  EXPECT_EQ(y, (V{5, 4, 3, 1, 2}));
}

// ---------------------------------------------------------------------------------------
// Key ordering

V Ordered(Records& rec, const V& keys, int I1 = 1, int I2 = 1, int LD = 1) {
  int n = static_cast<int>(keys.size()) / LD;
  V norder(static_cast<std::size_t>(std::max(n, 1)), -1);
  OrderKeys(rec, Span1<const int>(keys.data(), static_cast<int>(keys.size())),
            Span1<int>(norder.data(), static_cast<int>(norder.size())), I1, I2, LD, n);
  norder.resize(static_cast<std::size_t>(n));
  return norder;
}

TEST(OrderKeysTest, EqualKeysArePlacedWhereTheProbesMeetThem) {
  TestRun tr;
  Records& rec = tr.run->rec;
  struct Case {
    V keys;
    V order;
  };
  const Case cases[] = {
      {{5, 3, 5}, {2, 1, 3}},        // the second 5 goes after the first
      {{7, 7, 7, 7}, {1, 2, 4, 3}},  // the probe at position 2 meets an equal key first
      {{7, 7, 7, 7, 7}, {1, 2, 4, 3, 5}},
      {{1}, {1}},
      {{9, -4, 0, INT32_MIN, INT32_MAX, -4}, {4, 2, 6, 3, 1, 5}},  // signed comparison
  };
  for (const Case& c : cases) EXPECT_EQ(Ordered(rec, c.keys), c.order);
}

TEST(OrderKeysTest, RowsAreComparedFromTheFirstNamedRowOn) {
  TestRun tr;
  Records& rec = tr.run->rec;
  // Three rows per record; records 1..4.
  const V keys = {9, 2, 5, 0, 2, 3, 5, 1, 8, 1, 2, 5};
  EXPECT_EQ(Ordered(rec, keys, 1, 3, 3), (V{2, 4, 3, 1}));  // row 1 decides first
  EXPECT_EQ(Ordered(rec, keys, 2, 3, 3), (V{3, 2, 1, 4}));  // row 1 ignored; 1 and 4 equal
  EXPECT_EQ(Ordered(rec, keys, 3, 3, 3), (V{2, 1, 4, 3}));
}

TEST(OrderKeysTest, DistinctKeysComeOutSortedUpToTheLimit) {
  TestRun tr;
  Records& rec = tr.run->rec;
  std::mt19937 gen(42);
  for (int n : {2, 3, 7, 74, 75, 1000, 2047, 2048, 2049, 4095, 4096, 4097}) {
    V keys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) keys[i] = i * 3 - 5000;
    // Shuffled, and once more with the largest key last (the last record found at the top).
    // Rounds 2 and 3 repeat the smallest key once: with an equal pair the records are
    // inserted one by one, however many there are.
    for (int round = 0; round < 4; ++round) {
      std::shuffle(keys.begin(), keys.end(), gen);
      if (round % 2 == 1) std::swap(*std::max_element(keys.begin(), keys.end()), keys.back());
      V round_keys = keys;
      if (round >= 2 && n > 2) *std::max_element(round_keys.begin(), round_keys.end() - 1) = -5000;
      V order = Ordered(rec, round_keys);
      V seen = order;
      std::sort(seen.begin(), seen.end());
      for (int p = 1; p <= n; ++p) ASSERT_EQ(seen[p - 1], p) << "each record once";
      for (int p = 1; p < n; ++p) {
        int a = round_keys[order[p - 1] - 1], b = round_keys[order[p] - 1];
        if (round < 2)
          ASSERT_LT(a, b) << "n = " << n << ", p = " << p;
        else
          ASSERT_LE(a, b) << "n = " << n << ", p = " << p;
      }
    }
  }
}

TEST(OrderKeysTest, MoreThan4097RecordsEndTheRunWithAMessage) {
  TestRun tr;
  Records& rec = tr.run->rec;
  ASSERT_TRUE(rec.open(12, "LIST.OUT", OpenStatus::Unknown, false));
  V keys(4098, 1);
  EXPECT_EQ(EndStatus([&] { Ordered(rec, keys); }), exit_status::kFailed);
  EXPECT_EQ(tr.file("LIST.OUT"), " TLOC, NMAXD.GT.4096        4097\r\n");
}

// ---------------------------------------------------------------------------------------
// Reference versions of a 74-question bank

struct ReferenceVersion {
  int number = 0;
  int code = 0;
  V qv;
  std::map<int, V> options;
};

struct ReferenceFile {
  int nq = 0;
  int printed = 0;
  std::int32_t ix = 0, iy = 0;
  V continuation;
  std::vector<GroupType> types;
  std::vector<ReferenceVersion> versions;
};

V Numbers(const std::string& text) {
  V out;
  std::string s = text;
  std::replace(s.begin(), s.end(), ',', ' ');
  std::istringstream in(s);
  int v;
  while (in >> v) out.push_back(v);
  return out;
}

// Reads the bank structure from the file's header and every version block after it.
ReferenceFile ReadReference() {
  ReferenceFile f;
  std::ifstream in(std::string(MCEXAM_VECTORS_DIR) + "/versions-74q.txt");
  EXPECT_TRUE(in) << "cannot open versions-74q.txt";
  std::string header;
  std::string line;
  ReferenceVersion* cur = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '#') {
      header += line.substr(1) + " ";
      continue;
    }
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "V") {
      f.versions.emplace_back();
      cur = &f.versions.back();
      ls >> cur->number >> cur->code;
    } else if (tag == "Q" && cur) {
      std::getline(ls, line);
      cur->qv = Numbers(line);
    } else if (tag == "O" && cur) {
      int q = 0;
      ls >> q;
      std::getline(ls, line);
      cur->options[q] = Numbers(line);
    } else {
      ADD_FAILURE() << "unexpected line: " << line;
    }
  }

  // The comment lines run on into one text: "Bank of 74 questions; continuation questions
  // ...; type 1: groups starting at 10, 13, 16 (one continuation question each); ...".
  std::string text;
  for (char c : header) {
    if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
  }
  // The text after `marker` (from `from` on) up to the next `stop`; empty when absent.
  auto after = [&](const std::string& marker, char stop, std::size_t from = 0) {
    std::size_t at = text.find(marker, from);
    if (at == std::string::npos) return std::string();
    at += marker.size();
    return text.substr(at, text.find(stop, at) - at);
  };
  static const std::map<std::string, int> kWords = {{"no", 0},    {"one", 1},  {"two", 2},
                                                    {"three", 3}, {"four", 4}, {"five", 5}};
  f.nq = std::stoi(after("Bank of ", ' '));
  f.continuation = Numbers(after("continuation questions ", ';'));
  for (int it = 1;; ++it) {
    std::string marker = "type " + std::to_string(it) + ": groups starting at ";
    std::size_t at = text.find(marker);
    if (at == std::string::npos) break;
    std::string word = after("(", ' ', at);
    EXPECT_TRUE(kWords.count(word)) << word;
    f.types.push_back({kWords.count(word) ? kWords.at(word) : -1, Numbers(after(marker, '('))});
  }
  V seeds = Numbers(after("Seeds ", '.'));
  EXPECT_EQ(seeds.size(), 2u);
  if (seeds.size() == 2) {
    f.ix = seeds[0];
    f.iy = seeds[1];
  }
  f.printed = std::stoi(after("the first ", ' '));
  return f;
}

TEST_F(VersionOrderTest, VersionsOfThe74QuestionBankMatchTheReference) {
  ReferenceFile ref = ReadReference();
  ASSERT_EQ(ref.nq, 74);
  ASSERT_EQ(ref.continuation.size(), 10u);
  ASSERT_EQ(ref.types.size(), 2u);
  ASSERT_EQ(ref.versions.size(), 200u);
  SetBank(r().tab, ref.nq, ref.continuation, ref.types);
  EXPECT_EQ(r().tab.NQE, ref.printed);

  Seed(ref.ix, ref.iy);
  for (const ReferenceVersion& want : ref.versions) {
    SCOPED_TRACE("version " + std::to_string(want.number));
    Next(ref.nq);
    int n = want.number;
    int code = 0;
    ExamCode(n, code, 1);
    EXPECT_EQ(code, want.code);
    ASSERT_EQ(QV(ref.nq), want.qv);
    ASSERT_EQ(want.options.size(), 74u);
    for (const auto& [q, order] : want.options) ASSERT_EQ(Options(r().ver, q), order) << "q " << q;
  }
}

}  // namespace
}  // namespace mcexam
