// Collusion checks. Each sheet's marks are laid out once as bytes, one column per question
// holding that question's byte of every sheet, so that the loops over all pairs (about 4.9
// million for a full class) hold one sheet against a block of later sheets at a time, each
// question adding its equal bytes to the counts of the whole block with vector instructions;
// the results are those of comparing mark by mark.
#include "grading/collusion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "grading/answer_sheets.h"
#include "tables/units.h"

namespace mcexam {

namespace {

constexpr int kRow = 80;  // bytes per sheet of a row: the answers, then padding
static_assert(kRow >= kMaxQuestions);

using Row = const std::uint8_t*;

// The sheets counted together against one sheet.
constexpr std::size_t kBlock = 256;

// Byte k of every sheet side by side: column k holds it for sheets 0, 1, ..., followed by
// kBlock bytes that the last block of a count may read past the last sheet.
struct Columns {
  Columns(int n_columns, std::size_t sheets, std::uint8_t fill)
      : columns(n_columns),
        stride(sheets + kBlock),
        bytes(static_cast<std::size_t>(n_columns) * stride, fill) {}
  std::uint8_t& at(int k, std::size_t sheet) { return bytes[static_cast<std::size_t>(k) * stride + sheet]; }
  // The bytes of one sheet, column by column.
  void row(std::size_t sheet, std::uint8_t* out) const {
    for (int k = 0; k < columns; ++k) out[k] = bytes[static_cast<std::size_t>(k) * stride + sheet];
  }
  int columns;
  std::size_t stride;
  std::vector<std::uint8_t> bytes;
};

// The loops over all pairs are compiled twice on x86-64, the second time for AVX2, and the
// processor picks one when the program starts. They count with integers only, so both give
// the same results.
#if defined(__x86_64__) && defined(__GNUC__)
#define MCEXAM_PAIR_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define MCEXAM_PAIR_LOOP
#endif

// For the row `a` (a byte for each column) against the `count` sheets from sheet `from` on:
// the columns at which the row and the sheet hold the same byte, into same[0..count-1]. The
// counts of a block of sheets lie side by side, a byte each (a row has fewer than 256
// columns), and each column adds its equal bytes to all of them at once.
MCEXAM_PAIR_LOOP void CountEqualAgainst(const std::uint8_t* a, const Columns& c, std::size_t from,
                                        std::size_t count, std::uint8_t* same) {
#if defined(__GNUC__)
  typedef signed char Bytes __attribute__((vector_size(32)));
  constexpr std::size_t kVectors = kBlock / sizeof(Bytes);
  for (std::size_t j0 = 0; j0 < count; j0 += kBlock) {
    Bytes n[kVectors] = {};
    const std::uint8_t* column = c.bytes.data() + from + j0;
    for (int k = 0; k < c.columns; ++k, column += c.stride) {
      const Bytes ak = Bytes{} + static_cast<signed char>(a[k]);
      for (std::size_t v = 0; v < kVectors; ++v) {
        Bytes x;
        std::memcpy(&x, column + v * sizeof(Bytes), sizeof x);
        n[v] -= x == ak;  // an equal byte compares as -1
      }
    }
    std::memcpy(same + j0, n, std::min(kBlock, count - j0));
  }
#else
  for (std::size_t j = 0; j < count; ++j) {
    std::uint8_t n = 0;
    for (int k = 0; k < c.columns; ++k)
      n = static_cast<std::uint8_t>(n + (c.bytes[k * c.stride + from + j] == a[k]));
    same[j] = n;
  }
#endif
}

// The marks as read, positions 1..NQE of every sheet.
Columns MarkColumns(const SheetTable& s, int NQE) {
  Columns c(NQE, static_cast<std::size_t>(s.NSTUD), 0);
  Table<std::int16_t, kMaxQuestions> marks;
  for (int r = 1; r <= s.NSTUD; ++r) {
    UnpackAnswers(marks, NQE, s.ANS.column(r));
    for (int k = 1; k <= NQE; ++k)
      c.at(k - 1, static_cast<std::size_t>(r - 1)) = static_cast<std::uint8_t>(marks(k));
  }
  return c;
}

// The wrong answers of graded sheets in bank order. For question k: compared when both
// answers are marked (not 0, not 9) and not both equal to the key; agreeing when compared and
// equal. `kind` holds, a row per sheet, 0 for an answer not marked, 1 for a wrong one and 3
// for a right one, so that a question is compared exactly when the two kinds have 1 as their
// bitwise and. `mine` (a row per sheet) and `theirs` (a column per question) hold a wrong
// answer, and 254 or 255 otherwise, so that they are equal exactly for an agreement.
struct WrongAnswerRows {
  WrongAnswerRows(std::size_t sheets, int NQ)
      : kind(sheets * kRow, 0), mine(sheets * kRow, 254), theirs(NQ, sheets, 255) {}
  std::vector<int> sheet;  // record numbers of the graded sheets, ascending
  std::vector<std::uint8_t> kind, mine;
  Columns theirs;
};

WrongAnswerRows WrongRows(const ExamTables& t, const SheetTable& s, int NQ) {
  std::vector<int> graded;
  for (int r = 1; r <= s.NSTUD; ++r)
    if (s.STATUS(r) == SheetStatus::Graded) graded.push_back(r);
  WrongAnswerRows w(graded.size(), NQ);
  w.sheet = std::move(graded);
  for (std::size_t i = 0; i < w.sheet.size(); ++i) {
    Span1<const std::int16_t> answers = s.BANS.column(w.sheet[i]);
    for (int k = 1; k <= NQ; ++k) {
      int a = answers(k);
      if (a == kMarkBlank || a >= kNotOnSheet) continue;  // no mark, or not on the sheet
      std::size_t at = i * kRow + static_cast<std::size_t>(k - 1);
      bool right = a == t.RANS(k);
      w.kind[at] = right ? 3 : 1;
      if (!right) w.mine[at] = w.theirs.at(k - 1, i) = static_cast<std::uint8_t>(a);
    }
  }
  return w;
}

// For sheet i against the `count` sheets from row j on: the questions compared, as
// CountEqualAgainst counts. The agreements are CountEqualAgainst of `mine` against
// `theirs`; an agreement is compared too, so a sheet's questions compared are only needed
// where it agrees with another often enough to be reported.
MCEXAM_PAIR_LOOP void CountComparedAgainst(const WrongAnswerRows& w, std::size_t i, std::size_t j,
                                           std::size_t count, std::uint8_t* compared) {
  std::uint8_t ki[kRow];
  std::copy_n(&w.kind[i * kRow], kRow, ki);
  Row kj = &w.kind[j * kRow];
  for (std::size_t n = 0; n < count; ++n, kj += kRow) {
    std::uint8_t c = 0;
    for (int k = 0; k < kRow; ++k) c = static_cast<std::uint8_t>(c + ((ki[k] & kj[k]) == 1));
    compared[n] = c;
  }
}

// The largest of the counts c[0..n-1] (0 for none): most rows hold no count that is
// reported, and this pass over them is cheaper than looking at each count.
std::uint8_t Largest(const std::uint8_t* c, std::size_t n) {
  std::uint8_t top = 0;
  for (std::size_t j = 0; j < n; ++j) top = std::max(top, c[j]);
  return top;
}

// A reported pair as the pair export lists it. Counts and thresholds lie in 0..75 and
// record numbers in 1..3125, so the narrow fields hold them.
ReportedPair Reported(PairCheck check, int first, int second, int count, int threshold,
                      int compared) {
  return {check, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(threshold),
          static_cast<std::uint8_t>(compared), static_cast<std::uint16_t>(first),
          static_cast<std::uint16_t>(second)};
}

}  // namespace

int PairsOfOneSheet(Records& io) {
  for (const char* line :
       {" There seems to be only one test", " Please enter the number of tests produced",
        " on the menu page", " enter a -1 to grade this exam or 1 to stop"})
    io.write_free(kScreen, line);
  std::int32_t answer = 0;
  ReadStatus st = io.try_read_free(kKeyboard, answer);
  if (st == ReadStatus::End) io.check_read(kKeyboard, st);
  if (st != ReadStatus::Ok || answer != -1) io.end_run(exit_status::kOk);
  return 1;
}

int CriticalMatchCount(int N, int pairs, float p, float level) {
  double A = pairs > 0 ? static_cast<double>(level) / (static_cast<double>(pairs) * 100.0)
                       : std::numeric_limits<double>::infinity();
  double R = (1.0 - static_cast<double>(p)) / static_cast<double>(p);
  double T = std::pow(static_cast<double>(p), N);
  if (T > A) return N + 1;
  double S = T;
  for (int i = 1; i <= N; ++i) {
    T = T / i * R * (N - i + 1);
    S = S + T;
    if (S > A) return N + 1 - i;
  }
  return 1;
}

void CheckMatchingMarks(Records& io, const ExamTables& t, const SheetTable& s, GradeTables& g,
                        const std::function<int()>& pairs_of_one_sheet) {
  g.NPAIR = s.NSTUD == 1 ? pairs_of_one_sheet() : s.NSTUD * (s.NSTUD - 1) / 2;
  g.PAIRS.clear();
  const int NQE = t.NQE;
  const int m = CriticalMatchCount(NQE, g.NPAIR, 0.2f, 1.0f);
  const Columns marks = MarkColumns(s, NQE);
  std::uint8_t row[kMaxQuestions];
  static const Layout& kReport =
      layout("(' RECORDS ',I3,' AND ',I3,' HAVE ',I2,' ANSWER SHEET MARKS THE SAME')");
  bool reported = false;
  std::vector<std::uint8_t> same(static_cast<std::size_t>(s.NSTUD) + 1);
  for (int i = 1; i < s.NSTUD; ++i) {
    // Sheet i against every later sheet, then the reports.
    const std::size_t later = static_cast<std::size_t>(s.NSTUD - i);
    marks.row(static_cast<std::size_t>(i - 1), row);
    CountEqualAgainst(row, marks, static_cast<std::size_t>(i), later,
                      &same[static_cast<std::size_t>(i) + 1]);
    if (Largest(&same[static_cast<std::size_t>(i) + 1], later) < m) continue;
    for (int j = i + 1; j <= s.NSTUD; ++j) {
      int count = same[static_cast<std::size_t>(j)];
      if (count < m) continue;
      io.write(unit::kListing, kReport, i, j, count);
      io.write_free(kScreen, count, m);
      g.PAIRS.push_back(Reported(PairCheck::SameMarks, i, j, count, m, NQE));
      reported = true;
    }
  }
  if (!reported)
    io.write(unit::kListing, "(' NO SIGNIFICANT CORRELATIONS AMONG ANSWER SHEET MARKS')");
}

void CheckMatchingWrongAnswers(Records& io, const ExamTables& t, const SheetTable& s,
                               GradeTables& g, int NQ) {
  const WrongAnswerRows w = WrongRows(t, s, NQ);
  // The threshold depends only on the number of questions compared.
  int threshold[kMaxQuestions + 1];
  for (int c = 0; c <= kMaxQuestions; ++c)
    threshold[c] = CriticalMatchCount(c, g.NPAIR, 1.0f / 6.0f, 1.0f);
  // A pair comparing c questions is reported for threshold[c] to c agreements: fewer
  // agreements than the smallest such threshold are never reported.
  int fewest = kMaxQuestions + 1;
  for (int c = 0; c <= kMaxQuestions; ++c)
    if (threshold[c] <= c) fewest = std::min(fewest, threshold[c]);
  static const Layout& kReport = layout(
      "('1RECORDS ',I3,' AND ',I3,'HAVE THE SAME WRONG MASTER EXAM ANSWERS ',I2,' TIMES "
      "OUT OF ',I2,' QUESTIONS')");
  bool reported = false;
  const std::size_t n = w.sheet.size();
  std::vector<std::uint8_t> compared(n), agreed(n);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // As in the check of the marks: count first, then report. An agreement is a question
    // compared, so fewer agreements than `fewest` need no count of the questions compared.
    CountEqualAgainst(&w.mine[i * kRow], w.theirs, i + 1, n - i - 1, &agreed[i + 1]);
    if (Largest(&agreed[i + 1], n - i - 1) < fewest) continue;
    CountComparedAgainst(w, i, i + 1, n - i - 1, &compared[i + 1]);
    for (std::size_t j = i + 1; j < n; ++j) {
      if (agreed[j] < threshold[compared[j]]) continue;
      io.write(unit::kListing, kReport, w.sheet[i], w.sheet[j], static_cast<int>(agreed[j]),
               static_cast<int>(compared[j]));
      g.PAIRS.push_back(Reported(PairCheck::SameWrongAnswers, w.sheet[i], w.sheet[j],
                                         agreed[j], threshold[compared[j]], compared[j]));
      reported = true;
    }
  }
  if (!reported)
    io.write(unit::kListing,
             "(' NO SIGNIFICANT CORRELATIONS AMONG THE WRONG MASTER EXAM ANSWERS')");
}

}  // namespace mcexam
