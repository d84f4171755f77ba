// Score lists, average, spread and histogram. The score list in name order is the whole grade
// file: the same lines as the listing, without headers or page breaks, then average and spread.
#include "grading/score_lists.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "grading/answer_sheets.h"
#include "grading/truncate.h"
#include "setup/pause.h"
#include "tables/units.h"

namespace mcexam {

namespace {

// a + b, held at the largest value instead of overflowing (only absurd weights get there).
std::int64_t AddHeld(std::int64_t a, std::int64_t b) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  return b > kMax - a ? kMax : a + b;
}

// The answers of sheet r as the lists show them: in bank order once graded (9 for a
// question not carried), else as read.
void ListedAnswers(const SheetTable& s, int r, int NQ, Table<std::int16_t, kMaxQuestions>& out) {
  if (s.STATUS(r) == SheetStatus::Graded) {
    for (int q = 1; q <= NQ; ++q)
      out(q) = static_cast<std::int16_t>(std::min<int>(s.BANS(q, r), kNotOnSheet));
  } else {
    UnpackAnswers(out, NQ, s.ANS.column(r));
  }
}

// Header, the stop when nothing was graded, the key, second answers and weights.
void WriteHeader(Records& io, const ExamTables& t, const GradeTables& g, int NQ) {
  io.write(unit::kListing, "('1')");
  io.write(unit::kListing,
           "(1X,I3,' EXAMS GRADED; THE SCORES WERE',2/,' SECTION   EXM # STUDENT #',6X,'NAME',"
           "8X,'SCORE',/)",
           g.NGR);
  if (g.NGR == 0) {
    io.write_free(kScreen, " NO EXAMS WERE GRADED, THERE IS AN ERROR");
    PauseForNumber(io);
    io.end_run(exit_status::kFailed);
  }
  io.write(unit::kListing, "(' WHEN GRADING STARTED THERE WERE',I3,' QUESTIONS')", NQ);
  io.write(unit::kListing, "(' RANS',12(1X,5I1))", ints(t.RANS.slice(1, NQ)));
  io.write(unit::kListing, "(' DRANS',12(1X,5I1))", ints(t.DRANS.slice(1, NQ)));
  io.write(unit::kListing, "(' W',3(1X,5F5.2))", reals(t.WT.slice(1, NQ)));
}

// The score list in name order on the listing and the grade file, each sheet's answers on
// the work file.
void WriteNameList(Records& io, const ExamTables& t, const SheetTable& s, int NQ) {
  static const Layout& kScore = layout("(1X,I8,I7,1X,I9,1X,3A4,2X,A2,2X,I4,5X,I4,2X,I5)");
  static const Layout& kWork = layout("(1X,I5,I6,1X,I9,1X,3A4,1X,A2,7(1X,5I1),/,13(1X,5I1))");
  const int IALPHA = t.IALPHA;
  int page_limit = 75;
  int section = 0;
  Table<std::int16_t, kMaxQuestions> answers;
  for (int i = 1; i <= s.NSTUD; ++i) {
    int r = s.LNME(i);
    bool same_page =
        (IALPHA == 0 && i < page_limit) || (IALPHA == 1 && i < page_limit && s.SKEY(r) == section);
    if (!same_page) {
      // Each break moves the limit on by 80 lines, whatever caused it.
      section = s.SKEY(r);
      page_limit += 80;
      io.write(unit::kListing, "('1')");
    }
    NameFields n = NameWords(s.CNAME(r));
    io.write_each({unit::kListing, unit::kGradeFile}, kScore, s.SKEY(r), s.IXSR(r), s.ID(r), n.w1,
                  n.w2, n.w3, n.w4, s.ISCORE(r), r, s.IXSR(r));
    ListedAnswers(s, r, NQ, answers);
    io.write(unit::kWorkFile, kWork, s.SKEY(r), s.IXSR(r), s.ID(r), n.w1, n.w2, n.w3, n.w4,
             shorts(answers.slice(1, NQ)));
  }
}

// The list in exam-code order, summing the scores for the average and spread.
void WriteCodeList(Records& io, const SheetTable& s, int NQ, std::int64_t& sum,
                   std::int64_t& squares) {
  io.write(unit::kListing, "('1')");
  io.write(unit::kListing, "('1')");
  io.write(unit::kListing, "(' SOCIAL SECURITY #    EXAM #')");
  io.write(unit::kListing,
           "('1 STUDENT #',2X,'NAME',10X,5X,'REC',2X,'SSL4',2X,'SCORE',2X,'ANSWERS CHOSEN ON "
           "MASTER EXAM ')");
  static const Layout& kLine = layout("(2X,I9,2X,3A4,2X,A2,3I6,3X,8(5I1,1X),/,7(1X,5I1))");
  static const Layout& kCode = layout("(4X,I9,5X,I7)");
  sum = 0;
  squares = 0;
  Table<std::int16_t, kMaxQuestions> answers;
  for (int i = 1; i <= s.NSTUD; ++i) {
    int r = s.LSC(i);
    std::int64_t score = s.ISCORE(r);
    if (score >= 0) {
      sum += score;
      squares = AddHeld(squares, score * score);
    }
    NameFields n = NameWords(s.CNAME(r));
    ListedAnswers(s, r, NQ, answers);
    int last_four = s.ID(r) - 10000 * (s.ID(r) / 10000);
    io.write(unit::kListing, kLine, s.ID(r), n.w1, n.w2, n.w3, n.w4, r, last_four, s.ISCORE(r),
             shorts(answers.slice(1, NQ)));
    io.write(unit::kListing, kCode, s.ID(r), s.IXSR(r));
  }
}

}  // namespace

int MaximumScore(const ExamTables& t, int NQ) {
  float total = 0.0f;
  for (int q = 1; q <= NQ; ++q)
    if (t.RANS(q) != kKeyInvalid) total += t.WT(q);
  return TruncateToInt(total + 0.50001f);
}

void AverageAndSpread(std::int64_t sum, std::int64_t squares, int NGR, float& average,
                      float& spread) {
  float S = static_cast<float>(sum);
  average = S / static_cast<float>(NGR);
  spread = 0.0f;
  if (NGR <= 1) return;  // one score has no spread
  double radicand =
      (static_cast<double>(squares) - static_cast<double>(average) * static_cast<double>(S)) /
      static_cast<double>(NGR - 1);
  // Nearly equal scores can leave a radicand just below 0 through rounding.
  if (radicand > 0.0) spread = static_cast<float>(std::sqrt(radicand));
}

void WriteScoreLists(Records& io, const ExamTables& t, const SheetTable& s, GradeTables& g,
                     int NQ) {
  WriteHeader(io, t, g, NQ);
  WriteNameList(io, t, s, NQ);
  std::int64_t sum = 0;
  std::int64_t squares = 0;
  WriteCodeList(io, s, NQ, sum, squares);
  g.MAXSC = MaximumScore(t, NQ);
  io.write(unit::kListing, "('0',34X,'MASTER',I6,3X,8(5I1,1X),/,7(1X,5I1))", g.MAXSC,
           ints(t.RANS.slice(1, NQ)));
  AverageAndSpread(sum, squares, g.NGR, g.AVERAGE, g.SIGMA);
  io.write_each({unit::kListing, unit::kGradeFile},
                "('0',26X,'AVERAGE',F6.2,/,' ',33X,'SIGMA',F8.2)", g.AVERAGE, g.SIGMA);
  io.write(unit::kListing, "('1')");
}

int ScoreBin(std::int32_t score, int NQ, int MAXSC) {
  if (MAXSC == 0) return 1;
  std::int64_t b = static_cast<std::int64_t>(score) * NQ / MAXSC;
  if (b > NQ) b = NQ;
  if (b < 1) b = 1;
  return static_cast<int>(b);
}

void WriteHistogram(Records& io, const SheetTable& s, const GradeTables& g, int NQ) {
  Table<int, kMaxQuestions> V;
  for (int i = 1; i <= s.NSTUD; ++i) ++V(ScoreBin(s.ISCORE(s.LXM(i)), NQ, g.MAXSC));
  PrintHistogram(io, unit::kAnswerKeys, V, NQ, 2, g.MAXSC);
}

void PrintHistogram(Records& io, int unit, Span1<const int> NUMBER, int N, int lines, int top) {
  static constexpr char kStars[] =
      "**********************************************************************************"
      "********************************";
  static_assert(sizeof kStars - 1 == 114);
  float step = static_cast<float>(top) * 1.0f / static_cast<float>(N);
  int largest = 0;
  for (int i = 1; i <= N; ++i)
    if (NUMBER(i) > largest) largest = NUMBER(i);
  int scale = largest > 57 ? largest / 57 + 1 : 1;  // a bar never exceeds 114 characters
  io.write(unit, "('1',18X,5I20)", 10, 20, 30, 40, 50);
  io.write(unit, "(' ',3X,'NUMBER',2X,'SCORE',5(' . 1 2 3 4 5 6 7 8 9'))");
  static const Layout& kBin = layout("(' ',2I7,2X,':',114A1)");
  static const Layout& kMore = layout("(' ',16X,':',114A1)");
  for (int i = 1; i <= N; ++i) {
    int label = TruncateToInt(static_cast<float>(i) * step);
    auto bar = chars(std::string_view(kStars, static_cast<std::size_t>(2 * NUMBER(i) / scale)));
    io.write(unit, kBin, NUMBER(i), label, bar);
    for (int l = 2; l <= lines; ++l) io.write(unit, kMore, bar);
  }
}

}  // namespace mcexam
