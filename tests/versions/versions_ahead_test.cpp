#include "versions/versions_ahead.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"
#include "versions/random.h"
#include "versions/version_order.h"

namespace mcexam {
namespace {

using testing::TestRun;

// A bank of nq questions with a continuation question and a type of two groups of a
// question and its continuation.
void SetBank(ExamTables& t, int nq) {
  t.NCQ = 3;
  t.ICQ(1) = 4;
  t.ICQ(2) = 7;
  t.ICQ(3) = 9;
  t.NTYPE = 1;
  t.IRCQ(1) = 1;
  t.IRQM(1) = 2;
  t.IRQ(1, 1) = 6;
  t.IRQ(2, 1) = 8;
  t.NQE = nq - 2;  // one group of two left out
}

std::vector<int> Flat(const ExamVersion& v, int nq) {
  std::vector<int> out;
  for (int p = 1; p <= nq; ++p) out.push_back(v.QV(p));
  for (int q = 1; q <= nq; ++q)
    for (int k = 1; k <= kOptions; ++k) out.push_back(v.AV(k, q));
  return out;
}

// Taken in order, the versions are those MakeVersion makes one after another, more of them
// than are made ahead at once, and the generator ends where MakeVersion leaves it.
TEST(VersionsAhead, TheVersionsMakeVersionMakesInTurn) {
  for (int nq : {10, 74}) {
    TestRun made, ahead;
    SetBank(made.run->tab, nq);
    SetBank(ahead.run->tab, nq);
    RanSet(made.run->rng, 19999, 9999);
    RanSet(ahead.run->rng, 19999, 9999);
    const int count = 3000;
    VersionsAhead versions(ahead.run->rng, ahead.run->tab, ahead.run->rec, nq, count);
    for (int v = 1; v <= count; ++v) {
      MakeVersion(made.run->rng, made.run->tab, made.run->rec, made.run->ver, nq, 1);
      versions.take(ahead.run->ver);
      ASSERT_EQ(Flat(ahead.run->ver, nq), Flat(made.run->ver, nq)) << nq << " questions, version " << v;
    }
    RandomState after = versions.state_after();
    EXPECT_EQ(RanNext(after), RanNext(made.run->rng)) << nq << " questions";
  }
}

// Versions never taken are dropped when the maker is given up, also while it waits for room.
TEST(VersionsAhead, GivenUpBeforeTheLastVersionIsTaken) {
  TestRun r;
  SetBank(r.run->tab, 20);
  RanSet(r.run->rng, 555, 777);
  for (int taken : {0, 1, 2000}) {
    VersionsAhead versions(r.run->rng, r.run->tab, r.run->rec, 20, 5000);
    for (int v = 0; v < taken; ++v) versions.take(r.run->ver);
  }
  VersionsAhead none(r.run->rng, r.run->tab, r.run->rec, 20, 0);
}

}  // namespace
}  // namespace mcexam
