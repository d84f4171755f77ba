// Exam-version generation. A question order sorts the questions by random keys, with every
// continuation question keyed directly behind its predecessor, then moves every group but
// the first of each type behind the printed part. An option order is a five-key insertion.
// Printing and grading both build a version with MakeVersion, so the version graded under
// an exam code is the version printed under it.
#include "versions/version_order.h"

#include "tables/exam_tables.h"
#include "versions/random.h"

namespace mcexam {
namespace {

// Records already ordered beyond which a new record cannot be located.
constexpr int kMaxOrdered = 4096;

// Probe steps of the search: eleven halvings from 1024, then a last probe of step 1.
constexpr int kProbeSteps[12] = {1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1, 1};

// Compares rows I1..I2 of the keys of records a and b as signed integers, the first
// unequal row deciding: -1 when a's key is smaller, 1 when larger, 0 when all are equal.
inline int CompareKeys(Span1<const int> KEYS, int a, int b, int I1, int I2, int LD) {
  int base_a = (a - 1) * LD;
  int base_b = (b - 1) * LD;
  for (int row = I1; row <= I2; ++row) {
    int ka = KEYS(base_a + row);
    int kb = KEYS(base_b + row);
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  return 0;
}

// Where record J goes among the J - 1 records NORDER(1..J-1) already ordered: the result
// P (0..J-1) means directly after position P. The probe path decides among equal keys:
// the new record goes directly after the first equal record a probe meets.
int Locate(Records& rec, Span1<const int> KEYS, Span1<int> NORDER, int I1, int I2, int LD,
           int J) {
  int M = J - 1;
  if (M > kMaxOrdered) {
    rec.write(12, "(' TLOC, NMAXD.GT.4096',I12)", M);
    rec.end_run(exit_status::kFailed);
  }
  int P = 2048;
  for (int probe = 1; probe <= 12; ++probe) {
    int S = kProbeSteps[probe - 1];
    if (P > M) {
      P -= S;
      continue;
    }
    int c = CompareKeys(KEYS, J, NORDER(P), I1, I2, LD);
    if (c == 0) return P;
    if (c < 0) {
      P -= S;
    } else if (probe < 12) {
      P += S;
    }
  }
  // The probes reach positions 1..4095 only. With 4096 records ordered, a key above the
  // one at position 4095 still has to be held against the last record.
  if (P == kMaxOrdered - 1 && M == kMaxOrdered &&
      CompareKeys(KEYS, J, NORDER(kMaxOrdered), I1, I2, LD) >= 0) {
    P = kMaxOrdered;
  }
  return P;
}

// The option order: inserts options 2..5 one by one by their keys X(2..5), with a fixed
// rule for each count that also settles equal keys.
void OrderOptions(const int (&key)[6], Span1<int> Y) {
  auto X = [&](int j) { return key[j]; };
  int order[6];  // order[1..5] is Y(1..5)
  order[1] = 1;
  for (int J = 2; J <= 5; ++J) {
    int x = X(J);
    int P;
    switch (J) {
      case 2:
        P = x >= X(order[1]) ? 2 : 1;
        break;
      case 3:
        if (x >= X(order[2])) P = 3;
        else if (x <= X(order[1])) P = 1;
        else P = 2;
        break;
      case 4:
        if (x >= X(order[3])) P = 4;
        else if (x <= X(order[1])) P = 1;
        else if (x <= X(order[2])) P = 2;
        else P = 3;
        break;
      default:
        if (x >= X(order[4])) P = 5;
        else if (x <= X(order[1])) P = 1;
        else if (x >= X(order[3])) P = 4;
        else if (x >= X(order[2])) P = 3;
        else P = 2;
        break;
    }
    for (int i = J - 1; i >= P; --i) order[i + 1] = order[i];
    order[P] = J;
  }
  for (int k = 1; k <= 5; ++k) Y(k) = order[k];
}

// X(q) = position of bank question q in Y(1..N). This is what ordering the positions by
// the bank numbers in Y gives: Y holds each of 1..N once, so the keys are distinct.
inline void Positions(Span1<const int> Y, Table<int, kMaxQuestions>& X, int N) {
  for (int p = 1; p <= N; ++p) X(Y(p)) = p;
}

}  // namespace

void OrderKeys(Records& rec, Span1<const int> KEYS, Span1<int> NORDER, int I1, int I2, int LD,
               int N) {
  if (N < 1) return;
  NORDER(1) = 1;
  for (int J = 2; J <= N; ++J) {
    int P = Locate(rec, KEYS, NORDER, I1, I2, LD, J);
    for (int i = J - 1; i >= P + 1; --i) NORDER(i + 1) = NORDER(i);
    NORDER(P + 1) = J;
  }
}

void MakeOrder(Run& run, Span1<int> Y, int& N, int NV, int K) {
  if (N > kMaxQuestions) N = kMaxQuestions;
  if (NV <= 0) {
    for (int J = 1; J <= N; ++J) Y(J) = J;
    return;
  }

  if (N == 5 && K == 1) {
    int key[6] = {};
    for (int J = 1; J <= 5; ++J) key[J] = RanNext(run.rng);
    OrderOptions(key, Y);
    return;
  }

  const ExamTables& t = run.tab;
  Table<int, kMaxQuestions> X;  // the keys, later the position of every bank question
  for (int J = 1; J <= N; ++J) X(J) = RanNext(run.rng);

  // A continuation question is keyed one above the question before it; ICQ is ascending,
  // so a chain of them gets consecutive keys and stays together.
  for (int I = 1; I <= t.NCQ; ++I) {
    int Q = t.ICQ(I);
    X(Q) = X(Q - 1) + 1;
  }

  OrderKeys(run.rec, Span1<const int>(X.data(), N), Y, 1, 1, 1, N);
  if (K == 1) return;
  if (t.NTYPE == 0) return;

  Positions(Y, X, N);
  Table<int, kMaxFollowers> YS;  // followers of the group being moved
  for (int IT = 1; IT <= t.NTYPE; ++IT) {
    // The group of this type that comes first stays where it is.
    int MINPOS = 4000;
    for (int IG = 1; IG <= t.IRQM(IT); ++IG) {
      int pos = X(t.IRQ(IG, IT));
      if (pos < MINPOS) MINPOS = pos;
    }
    // Every other group goes to the end, in group order, so the last one moved ends last.
    for (int IG = 1; IG <= t.IRQM(IT); ++IG) {
      int P = X(t.IRQ(IG, IT));
      if (P == MINPOS) continue;
      int C = t.IRCQ(IT);
      int first = Y(P);
      for (int i = 1; i <= C; ++i) YS(i) = Y(P + i);
      for (int i = P + C + 1; i <= N; ++i) Y(i - C - 1) = Y(i);
      Y(N - C) = first;
      for (int i = 1; i <= C; ++i) Y(N - C + i) = YS(i);
      Positions(Y, X, N);
    }
  }
}

void MakeVersion(Run& run, int NQ, int NV) {
  int n = NQ;  // lowered to the table size by MakeOrder when above it
  MakeOrder(run, run.ver.QV, n, NV, 0);
  for (int q = 1; q <= n; ++q) {
    int five = kOptions;
    MakeOrder(run, run.ver.AV.column(q), five, NV, 1);
  }
}

}  // namespace mcexam
