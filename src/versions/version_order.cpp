// Exam-version generation. A question order sorts the questions by random keys, with every
// continuation question keyed directly behind its predecessor, then moves every group but
// the first of each type behind the printed part. An option order is a five-key insertion.
// Printing and grading both build a version with MakeVersion, so the version graded under
// an exam code is the version printed under it.
#include "versions/version_order.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tables/exam_tables.h"
#include "tables/units.h"
#include "versions/random.h"

namespace mcexam {
namespace {

// The loops that order many keys are compiled twice on x86-64, the second time for AVX2,
// and the processor picks one when the program starts. They compare integers only, so both
// give the same orders.
#if defined(__x86_64__) && defined(__GNUC__)
#define MCEXAM_ORDER_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define MCEXAM_ORDER_LOOP
#endif

// Records already ordered beyond which a new record cannot be located.
constexpr int kMaxOrdered = 4096;

// Probe steps of the search: eleven halvings from 1024, then a last probe of step 1.
constexpr int kProbeSteps[12] = {1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1, 1};

// Compares rows I1..I2 of two keys (a and b point at row I1) as signed integers, the
// first unequal row deciding: -1 when a is smaller, 1 when larger, 0 when all are equal.
inline int CompareKeys(const int* a, const int* b, int rows) {
  for (int r = 0; r < rows; ++r) {
    if (a[r] != b[r]) return a[r] < b[r] ? -1 : 1;
  }
  return 0;
}

// Where record J goes among the J - 1 records norder[0..J-2] already ordered: the result
// P (0..J-1) means directly after position P. The probe path decides among equal keys:
// the new record goes directly after the first equal record a probe meets. `key(r)`
// points at row I1 of record r; `rows` = I2 - I1 + 1.
template <bool kOneRow>
int Locate(Records& rec, const int* keys, int LD, int rows, const int* norder, int J) {
  auto key = [&](int r) { return keys + static_cast<std::ptrdiff_t>(r - 1) * LD; };
  auto compare = [&](const int* a, const int* b) {
    if constexpr (kOneRow)
      return *a < *b ? -1 : (*a > *b ? 1 : 0);
    else
      return CompareKeys(a, b, rows);
  };
  int M = J - 1;
  if (M > kMaxOrdered) {
    rec.write(unit::kListing, "(' TLOC, NMAXD.GT.4096',I12)", M);
    rec.end_run(exit_status::kFailed);
  }
  const int* knew = key(J);
  int P = 2048;
  for (int probe = 1; probe <= 12; ++probe) {
    int S = kProbeSteps[probe - 1];
    if (P > M) {
      P -= S;
      continue;
    }
    int c = compare(knew, key(norder[P - 1]));
    if (c == 0) [[unlikely]]
      return P;
    if (probe == 12) {
      if (c < 0) P -= S;
    } else {
      P = c < 0 ? P - S : P + S;
    }
  }
  // The probes reach positions 1..4095 only. With 4096 records ordered, a key above the
  // one at position 4095 still has to be held against the last record.
  if (P == kMaxOrdered - 1 && M == kMaxOrdered &&
      compare(knew, key(norder[kMaxOrdered - 1])) >= 0) {
    P = kMaxOrdered;
  }
  return P;
}

// Distinct keys have exactly one ascending order, and the insertion finds it; so when no
// two of the N one-row keys (consecutive in memory) are equal, the order is taken from
// each key's rank: the number of keys below it. The comparisons carry no branches, which
// matters for random keys. False, with NORDER unfinished, when two keys are equal: then
// the probe path decides and the insertion has to run.
MCEXAM_ORDER_LOOP bool OrderByRank(const int* keys, int* norder, int N) {
  // Eight keys at a time, each held against all N: the counts of eight keys side by side.
  constexpr int kLanes = 8;
#if defined(__GNUC__)
  typedef int Lanes __attribute__((vector_size(kLanes * sizeof(int))));
#endif
  int repeated = 0;
  for (int j0 = 0; j0 < N; j0 += kLanes) {
    int below[kLanes] = {};
    int same[kLanes] = {};
    // Lanes past the last key repeat the first of the eight; their counts are not used.
    int kj[kLanes];
    for (int l = 0; l < kLanes; ++l) kj[l] = keys[j0 + l < N ? j0 + l : j0];
#if defined(__GNUC__)
    Lanes k, b = {}, e = {};
    std::memcpy(&k, kj, sizeof k);
    for (int i = 0; i < N; ++i) {
      const Lanes ki = Lanes{} + keys[i];
      b -= ki < k;  // a comparison that holds is -1
      e -= ki == k;
    }
    std::memcpy(below, &b, sizeof b);
    std::memcpy(same, &e, sizeof e);
#else
    for (int i = 0; i < N; ++i)
      for (int l = 0; l < kLanes; ++l) {
        below[l] += keys[i] < kj[l];
        same[l] += keys[i] == kj[l];
      }
#endif
    for (int l = 0; l < kLanes && j0 + l < N; ++l) {
      repeated |= same[l] - 1;        // the key itself is the one equal key allowed
      norder[below[l]] = j0 + l + 1;  // below is 0..N-1
    }
  }
  return repeated == 0;
}

// Above this many records the ranking's N * N comparisons cost more than the insertion.
constexpr int kMaxRanked = 128;

// The same for many records, with keys of any number of rows: when no two keys are equal,
// their one ascending order is found by sorting (N log N comparisons instead of the
// insertion's N * N / 2 moves). False, with NORDER unfinished, when two keys are equal.
bool OrderBySorting(const int* keys, int LD, int rows, int* norder, int N) {
  auto key = [&](int r) { return keys + static_cast<std::ptrdiff_t>(r - 1) * LD; };
  for (int j = 0; j < N; ++j) norder[j] = j + 1;
  std::sort(norder, norder + N,
            [&](int a, int b) { return CompareKeys(key(a), key(b), rows) < 0; });
  for (int j = 1; j < N; ++j)
    if (CompareKeys(key(norder[j - 1]), key(norder[j]), rows) == 0) return false;
  return true;
}

template <bool kOneRow>
void InsertAll(Records& rec, const int* keys, int LD, int rows, int* norder, int N) {
  norder[0] = 1;
  for (int J = 2; J <= N; ++J) {
    int P = Locate<kOneRow>(rec, keys, LD, rows, norder, J);
    // NORDER(P+1..J-1) up one place, then NORDER(P+1) = J.
    for (int i = J - 1; i >= P + 1; --i) norder[i] = norder[i - 1];
    norder[P] = J;
  }
}

// The option order: inserts options 2..5 one by one by their keys X(2..5), with a fixed
// rule for each count that also settles equal keys.
void InsertOptions(const std::int32_t (&X)[6], Span1<int> Y) {
  int order[6] = {0, 1, 0, 0, 0, 0};  // order[1..J-1] = Y(1..J-1)
  auto x = [&](int k) { return X[order[k]]; };
  for (int J = 2; J <= 5; ++J) {
    std::int32_t xj = X[J];
    int P;
    switch (J) {
      case 2:
        P = xj >= x(1) ? 2 : 1;
        break;
      case 3:
        if (xj >= x(2))
          P = 3;
        else if (xj <= x(1))
          P = 1;
        else
          P = 2;
        break;
      case 4:
        if (xj >= x(3))
          P = 4;
        else if (xj <= x(1))
          P = 1;
        else if (xj <= x(2))
          P = 2;
        else
          P = 3;
        break;
      default:
        if (xj >= x(4))
          P = 5;
        else if (xj <= x(1))
          P = 1;
        else if (xj >= x(3))
          P = 4;
        else if (xj >= x(2))
          P = 3;
        else
          P = 2;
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

// Y(1..N) = the order of the keys X(1..N) just drawn, continuation questions keyed behind
// their predecessors.
void OrderByKeys(const ExamTables& t, Records& rec, Table<int, kMaxQuestions>& X, Span1<int> Y,
                 int N) {
  // A continuation question is keyed one above the question before it; ICQ is ascending,
  // so a chain of them gets consecutive keys and stays together.
  for (int I = 1; I <= t.NCQ; ++I) {
    int Q = t.ICQ(I);
    X(Q) = X(Q - 1) + 1;
  }
  OrderKeys(rec, Span1<const int>(X.data(), N), Y, 1, 1, 1, N);
}

// Every group of questions but the first of each type in the order Y(1..N) moved to the
// end. X is used up.
void MoveGroups(const ExamTables& t, Table<int, kMaxQuestions>& X, Span1<int> Y, int N) {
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
      // Only the questions from position P on have moved.
      for (int p = P; p <= N; ++p) X(Y(p)) = p;
    }
  }
}

// The option orders of questions 1..n from their five keys each, keys[5 * (q - 1) + k - 1]
// being key k of question q: with five different keys, the ranks of the keys (worked out for
// many questions at once, with vector instructions where there are); equal keys through the
// insertion rule of OrderOptions.
MCEXAM_ORDER_LOOP void OrderAllOptions(const std::int32_t* keys, int n,
                                       Table2<int, kOptions, kMaxQuestions>& AV) {
  // The keys by option, then question: key[k][q]; each pair of options compared for all
  // questions at once.
  std::int32_t key[kOptions][kMaxQuestions];
  for (int q = 0; q < n; ++q)
    for (int k = 0; k < kOptions; ++k) key[k][q] = keys[kOptions * q + k];
  std::int32_t rank[kOptions][kMaxQuestions] = {};
  std::int32_t repeated[kMaxQuestions] = {};
  for (int j = 0; j < kOptions; ++j)
    for (int i = j + 1; i < kOptions; ++i)
      for (int q = 0; q < n; ++q) {
        const std::int32_t less = key[i][q] < key[j][q];
        rank[j][q] += less;
        rank[i][q] += 1 - less;
        repeated[q] |= key[i][q] == key[j][q];
      }
  for (int q = 0; q < n; ++q) {
    if (repeated[q]) [[unlikely]] {
      OrderOptions(Span1<const int>(keys + kOptions * q, kOptions), AV.column(q + 1));
      continue;
    }
    int* y = AV.column(q + 1).data();
    for (int j = 0; j < kOptions; ++j) y[rank[j][q]] = j + 1;
  }
}

}  // namespace

// With five different keys the insertion gives their ascending order, found here from the
// ranks without branches (the keys are random, so branches would mostly be mispredicted);
// equal keys go through the insertion rule.
void OrderOptions(Span1<const int> keys, Span1<int> Y) {
  std::int32_t X[6] = {};  // X[1..5]
  for (int j = 1; j <= 5; ++j) X[j] = keys(j);
  int rank[6] = {};  // rank[j] = keys below X(j)
  int repeated = 0;
  for (int j = 1; j <= 5; ++j) {
    for (int i = j + 1; i <= 5; ++i) {
      int less = X[i] < X[j];
      rank[j] += less;
      rank[i] += 1 - less;
      repeated |= X[i] == X[j];
    }
  }
  if (repeated) [[unlikely]] {
    InsertOptions(X, Y);
    return;
  }
  int order[5];
  for (int j = 1; j <= 5; ++j) order[rank[j]] = j;
  for (int k = 1; k <= 5; ++k) Y(k) = order[k - 1];
}

void OrderKeys(Records& rec, Span1<const int> KEYS, Span1<int> NORDER, int I1, int I2, int LD,
               int N) {
  if (N < 1) return;
  // Everything the insertion touches is checked here once: rows I1..I2 of records 1..N
  // and NORDER(1..N).
  if (I1 < 1 || I2 < I1 || I2 > LD || N > NORDER.size() ||
      static_cast<long long>(N - 1) * LD + I2 > KEYS.size()) {
    IndexOutOfRange();
  }
  const int* keys = KEYS.data() + (I1 - 1);
  int rows = I2 - I1 + 1;
  if (rows == 1 && LD == 1 && N <= kMaxRanked && OrderByRank(keys, NORDER.data(), N)) return;
  // Beyond kMaxOrdered + 1 records the insertion ends the run; it must still get there.
  if (N > kMaxRanked && N <= kMaxOrdered + 1 && OrderBySorting(keys, LD, rows, NORDER.data(), N))
    return;
  if (rows == 1) {
    InsertAll<true>(rec, keys, LD, rows, NORDER.data(), N);
  } else {
    InsertAll<false>(rec, keys, LD, rows, NORDER.data(), N);
  }
}

void MakeOrder(RandomState& rng, const ExamTables& t, Records& rec, Span1<int> Y, int& N, int NV,
               OrderKind K) {
  if (N > kMaxQuestions) N = kMaxQuestions;
  if (NV <= 0) {
    for (int J = 1; J <= N; ++J) Y(J) = J;
    return;
  }

  if (N == 5 && K == OrderKind::Options) {
    std::int32_t key[5];
    RanFill(rng, Span1<std::int32_t>(key, 5), 5);
    OrderOptions(Span1<const int>(key, 5), Y);
    return;
  }

  Table<int, kMaxQuestions> X;  // the keys, later the position of every bank question
  if (N > 0) RanFill(rng, X.view(), N);
  OrderByKeys(t, rec, X, Y, N);
  if (K == OrderKind::Options) return;
  MoveGroups(t, X, Y, N);
}

void MakeVersion(RandomState& rng, const ExamTables& tab, Records& rec, ExamVersion& ver, int NQ,
                 int NV) {
  if (NV > 0 && NQ >= 1) {
    // The draws of MakeOrder for the questions and then for each question's options, in
    // their order, at once: the question keys first, then five for each question.
    const int n = NQ < kMaxQuestions ? NQ : kMaxQuestions;
    std::int32_t draws[(1 + kOptions) * kMaxQuestions];
    RanFill(rng, Span1<std::int32_t>(draws, (1 + kOptions) * n), (1 + kOptions) * n);
    Table<int, kMaxQuestions> X;
    std::copy_n(draws, n, X.data());
    OrderByKeys(tab, rec, X, ver.QV, n);
    MoveGroups(tab, X, ver.QV, n);
    OrderAllOptions(draws + n, n, ver.AV);
    return;
  }
  int n = NQ;  // lowered to the table size by MakeOrder when above it
  MakeOrder(rng, tab, rec, ver.QV, n, NV, OrderKind::Questions);
  for (int q = 1; q <= n; ++q) {
    int five = kOptions;
    MakeOrder(rng, tab, rec, ver.AV.column(q), five, NV, OrderKind::Options);
  }
}

}  // namespace mcexam
