// Item analysis and KR-20. Figures keep the precisions they are defined in: single
// precision where a value is rounded to it, double where a quotient is left unrounded.
#include "grading/item_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "grading/answer_sheets.h"
#include "grading/truncate.h"
#include "tables/units.h"
#include "versions/version_order.h"

namespace mcexam {

namespace {

constexpr std::array<std::string_view, 5> kVerdictText = {
    "            ", "     OK     ", "TOO EASY?   ", "CHECK ANSWER", "TOO HARD?   "};

std::string_view VerdictText(Verdict v) { return kVerdictText[static_cast<std::size_t>(v)]; }

// The sheets of ranks first..last counted into `carried` and `counts`.
void CountGroup(const SheetTable& s, int NQ, int first, int last,
                Table<int, kMaxQuestions>& carried,
                Table2<std::int16_t, kAnswerCodes, kMaxQuestions>& counts) {
  carried.fill(0);
  counts.fill(0);
  for (int rank = first; rank <= last; ++rank) {
    Span1<const std::int16_t> answers = s.BANS.column(s.LRANK(rank));
    for (int q = 1; q <= NQ; ++q) {
      int a = answers(q);
      if (a < kNotOnSheet) ++carried(q);
      if (a >= 0 && a <= kOptions) ++counts(a + 1, q);
    }
  }
}

// Count of answer d to question q, none for an answer outside 0 to 5.
std::int16_t CountOf(const Table2<std::int16_t, kAnswerCodes, kMaxQuestions>& counts, int d,
                     int q) {
  return d >= 0 && d <= kOptions ? counts(d + 1, q) : std::int16_t{0};
}

// Discrimination, fraction right and verdict of every question; the running sum of
// (1 - p) p w for KR-20.
float JudgeQuestions(const ExamTables& t, GradeTables& g, int NQ) {
  float s = 0.0f;
  for (int q = 1; q <= NQ; ++q) {
    g.NTOPQ(q) = std::max(g.NTOPQ(q), 1);
    g.NBOTQ(q) = std::max(g.NBOTQ(q), 1);
    g.DISC(q) = 0;
    g.P(q) = 0.0f;
    g.MSG(q) = Verdict::None;
    int key = t.RANS(q);
    float p = 0.0f;
    if (key == kKeyAll) {
      p = 1.0f;
    } else if (key >= 0 && key <= kOptions) {
      std::int16_t top = g.VSTAT(key + 1, q);
      std::int16_t bottom = g.BSTAT(key + 1, q);
      std::int16_t all = g.QSTAT(key + 1, q);
      int d = t.DRANS(q);
      if (d != kNoSecondAnswer) {
        top = static_cast<std::int16_t>(top + CountOf(g.VSTAT, d, q));
        bottom = static_cast<std::int16_t>(bottom + CountOf(g.BSTAT, d, q));
        all = static_cast<std::int16_t>(all + CountOf(g.QSTAT, d, q));
      }
      float top_percent = static_cast<float>(top * 100) / static_cast<float>(g.NTOPQ(q));
      double bottom_percent =
          static_cast<double>(static_cast<float>(bottom * 100)) / static_cast<double>(g.NBOTQ(q));
      g.DISC(q) = TruncateToInt(static_cast<double>(top_percent) - bottom_percent);
      // A question that no graded sheet carried counts as answered right by none.
      if (g.NGRAQ(q) > 0) p = static_cast<float>(all) / static_cast<float>(g.NGRAQ(q));
    } else {
      continue;  // an invalid question is not judged
    }
    g.P(q) = p;
    s = s + (1.0f - p) * p * t.WT(q);
    g.MSG(q) = JudgeQuestion(g.DISC(q), p);
  }
  return s;
}

// Per cent right as the item table prints it: the key's share of the graded sheets that
// carried the question (100 for a key of 7), plus the second answer's share.
int PercentRight(const ExamTables& t, const GradeTables& g, int q) {
  int key = t.RANS(q);
  int carried = g.NGRAQ(q);
  auto share = [&](int a) {
    if (a < 0 || a > kOptions || carried == 0) return 0.0f;
    return static_cast<float>(g.QSTAT(a + 1, q) * 100) / static_cast<float>(carried);
  };
  int r = 0;
  if (key >= 0 && key <= kOptions) r = TruncateToInt(share(key));
  if (key == kKeyAll) r = 100;
  if (key != kKeyInvalid && t.DRANS(q) != kNoSecondAnswer)
    r = TruncateToInt(static_cast<float>(r) + share(t.DRANS(q)));
  return r;
}

void WriteReliability(Records& io, float RK20) {
  if (std::isfinite(RK20) && RK20 >= 0.8f) {
    io.write(unit::kListing,
             "('1 CONGRATULATIONS',/,' THE RK20 INDEX OF RELIABILITY FOR',' THIS TEST IS AN "
             "IMPRESSIVE',F5.2)",
             RK20);
  } else if (std::isfinite(RK20) && RK20 >= 0.5f) {
    io.write(unit::kListing, "('1 THE RK20 INDEX FOR THIS TEST IS AN ACCEPTABLE',F5.2)", RK20);
  } else {
    io.write(unit::kListing,
             "('1 YOUR RK20 RELAIBILITY INDEX OF',F5.2,/,' INDICATES THAT PURE CHANCE PLAYS A "
             "LARGE ROLE IN',' DECIDING YOUR GRADES')",
             RK20);
  }
}

// Type of the group that question q opens, 0 when it opens none.
int GroupType(const ExamTables& t, int q) {
  for (int k = 1; k <= t.NTYPE; ++k)
    for (int g = 1; g <= t.IRQM(k); ++g)
      if (t.IRQ(g, k) == q) return k;
  return 0;
}

bool IsContinuation(const ExamTables& t, int q) {
  for (int i = 1; i <= t.NCQ; ++i)
    if (t.ICQ(i) == q) return true;
  return false;
}

// Question q's cards in bank form: its marker card rebuilt ("QQ ", "CQ ", or "RQ" with its
// type), then the rest of its cards up to the next question, as they were read (the
// printing store INPUT has its options compacted, which moves text across card ends).
void WriteQuestionCards(Records& io, const ExamTables& t, int q) {
  int first = t.QLOC(1, q);
  int last = t.QLOC(1, q + 1) - 1;
  auto text = [&](int from) {
    std::span<const char> c = t.DECK.slice(from, last);
    return chars(std::string_view(c.data(), c.size()));
  };
  if (IsContinuation(t, q)) {
    io.write(unit::kItemFile, "('CQ',78A1,/,(80A1))", text(first + 2));
  } else if (int k = GroupType(t, q); k > 0) {
    if (k < 10)
      io.write(unit::kItemFile, "('RQ',I1,77A1,/,(80A1))", k, text(first + 3));
    else
      io.write(unit::kItemFile, "('RQ',I2,76A1,/,(80A1))", k, text(first + 4));
  } else {
    io.write(unit::kItemFile, "('QQ',78A1,/,(80A1))", text(first + 2));
  }
}

void WriteItemTable(Records& io, const ExamTables& t, GradeTables& g, int NQ, bool item_file) {
  io.write(unit::kListing,
           "(' NUMBER OF TIMES PARTICULAR ANSWERS WERE SELECTED TO THE VARIOUS QUESTIONS AS "
           "LISTED ON MASTER EXAM ABOVE',/,' THE QUESTION NUMBER IS ON THE LEFT, AND THE "
           "FREQUENCIES OF THE ANSWERS ARE LISTED IN ORDER TO THE RIGHT',/,' THE % RIGHT CAN BE "
           "USED TO PREDICT FUTURE TEST AVERAGES',/,' THE DISCRIMINATION INDEX RANGES FROM 0 TO "
           "100.  THE MOST DESIRABLE VALUE OF 100 INDICATES THAT 100% OF THE,',/,' TOP 27% OF "
           "THE STUDENTS ANSWERED CORRECTLY AND 0% OF THE BOTTOM 27%',2/,11X,'ALL "
           "STUDENTS',25X,'TOP 27%',/,1X,'QN  (0)  (1)  (2)  (3)  (4)  (5)',8X,'(0)  (1)  (2)  "
           "(3)  (4)  (5)',6X,'QUESTION VALIDITY',4X,'% RIGHT, %DISC',/)");
  static const Layout& kRow = layout("(1X,I2,6(1X,I4),6X,6(1X,I4),10X,3A4,8X,I3,5X,I3,/)");
  for (int q = 1; q <= NQ; ++q) {
    int key = t.RANS(q);
    if (key > kOptions)
      io.write(unit::kListing, "(I3,'  QUESTION IS INVALID DUE TO ANSWER SPECIFIED AS',I4)", q,
               key);
    g.RIGHT(q) = 0;
    std::string_view text = VerdictText(g.MSG(q));
    if (key != kKeyInvalid) {
      g.RIGHT(q) = PercentRight(t, g, q);
      if (item_file) {
        io.write(unit::kItemFile, "('%% FOR THE FOLLOWING Q ',3A4,' AVE=',I3,'%, DISC=',I3,'%')",
                 text.substr(0, 4), text.substr(4, 4), text.substr(8, 4), g.RIGHT(q), g.DISC(q));
        if (t.DRANS(q) == kNoSecondAnswer && key >= 0 && key <= kOptions)
          WriteQuestionCards(io, t, q);
      }
    }
    io.write(unit::kListing, kRow, q, shorts(g.QSTAT.column(q).slice(1, kAnswerCodes)),
             shorts(g.VSTAT.column(q).slice(1, kAnswerCodes)), text.substr(0, 4), text.substr(4, 4),
             text.substr(8, 4), g.RIGHT(q), g.DISC(q));
  }
}

}  // namespace

void RankSheets(Records& io, SheetTable& s, int NQ, int MAXSC) {
  auto formula = [&](std::int32_t score) -> std::int64_t {
    if (MAXSC == 0) return 0;
    return NQ - static_cast<std::int64_t>(score) * NQ / MAXSC;
  };
  // Graded sheets by score bin; an ungraded sheet goes after all of them.
  std::int64_t last_graded = std::numeric_limits<std::int64_t>::min();
  for (int r = 1; r <= s.NSTUD; ++r) {
    if (s.STATUS(r) != SheetStatus::Graded) continue;
    std::int64_t key = formula(s.ISCORE(r));
    s.RKEY(r) = ClampToInt(key);
    last_graded = std::max(last_graded, key);
  }
  for (int r = 1; r <= s.NSTUD; ++r) {
    if (s.STATUS(r) == SheetStatus::Graded) continue;
    std::int64_t key = std::max(formula(s.ISCORE(r)), std::int64_t{2} * NQ + 1);
    if (last_graded != std::numeric_limits<std::int64_t>::min())
      key = std::max(key, last_graded + 1);
    s.RKEY(r) = ClampToInt(key);
  }
  OrderKeys(io, s.RKEY.view(), s.LRANK, 1, 1, 1, s.NSTUD);
}

int GroupSize(int NGR) {
  return TruncateToInt(static_cast<double>(NGR) * static_cast<double>(0.27f) +
                       static_cast<double>(0.49f));
}

float ReliabilityIndex(float s, float sigma, int NQE, int NQ) {
  constexpr float kUndefined = std::numeric_limits<float>::infinity();
  if (sigma < 1.0e-7f) sigma = 1.0e-7f;
  if (NQ <= 0 || NQE == 1) return kUndefined;
  float spread_part = static_cast<float>(static_cast<double>(s) * NQE / NQ);
  double sigma2 = static_cast<double>(sigma) * static_cast<double>(sigma);
  float rk = static_cast<float>(((sigma2 - static_cast<double>(spread_part)) * NQE) /
                                (sigma2 * (NQE - 1)));
  return std::isfinite(rk) ? rk : kUndefined;
}

void AnalyseItems(Records& io, const ExamTables& t, SheetTable& s, GradeTables& g, int NQ,
                  int IANSF) {
  RankSheets(io, s, NQ, g.MAXSC);
  g.NGROUP = GroupSize(g.NGR);
  CountGroup(s, NQ, 1, g.NGROUP, g.NTOPQ, g.VSTAT);
  g.NTOPC = g.NTOPQ;  // the counts as they are; judging raises NTOPQ to at least 1
  CountGroup(s, NQ, g.NGR + 1 - g.NGROUP, g.NGR, g.NBOTQ, g.BSTAT);
  float sum = JudgeQuestions(t, g, NQ);
  g.RK20 = ReliabilityIndex(sum, g.SIGMA, t.NQE, NQ);
  WriteReliability(io, g.RK20);
  bool item_file = IANSF == 3 || IANSF == 4;
  if (item_file) {
    io.write(unit::kItemFile, "(10('***'))");
    io.write(unit::kItemFile, "(80A1)", chars(std::string_view(&t.DECK(81), 80)));
    io.write(unit::kItemFile, "(5('*'),'THE RK20 FOR THIS TEST IS',F6.2,' WITH',I4,' STUDENTS')",
             g.RK20, g.NGR);
  }
  WriteItemTable(io, t, g, NQ, item_file);
}

}  // namespace mcexam
