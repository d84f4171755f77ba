// Grading against the regenerated versions. Versions are rebuilt strictly in ascending
// order, each exactly once, with the calls that printing made after the same seeding, so a
// sheet is graded against exactly the version printed under its exam code.
#include "grading/grading.h"

#include "grading/answer_sheets.h"
#include "grading/collusion.h"
#include "grading/grade_exports.h"
#include "grading/item_analysis.h"
#include "grading/score_lists.h"
#include "grading/truncate.h"
#include "tables/units.h"
#include "versions/exam_codes.h"
#include "versions/random.h"
#include "versions/version_order.h"

namespace mcexam {

namespace {

// Builds version e into `ver` and writes its line of the correct-answer table.
void GenerateVersion(Records& io, RandomState& rng, const ExamTables& t, ExamVersion& ver, int e,
                     int NQ) {
  MakeVersion(rng, t, io, ver, NQ, 1);
  Table<int, kMaxQuestions> OUTPUT;
  CorrectMarks(t, ver, NQ, OUTPUT);
  int number = e;
  int code = 0;
  ExamCode(number, code, 1);
  static const Layout& kLine = layout("(1X,I5,1X,I5,5X,15(5I1,2X))");
  io.write(unit::kListing, kLine, e, code, ints(OUTPUT.slice(1, t.NQE)));
}

}  // namespace

void CorrectMarks(const ExamTables& t, const ExamVersion& ver, int NQ,
                  Table<int, kMaxQuestions>& OUTPUT) {
  for (int i = 1; i <= NQ; ++i) {
    int q = ver.QV(i);
    int key = t.RANS(q);
    // The printed options are the bank options in some order, each once: at most one k
    // matches, and the sum is that k (0 for none). Without a branch on the random order.
    int mark = 0;
    for (int k = 1; k <= kOptions; ++k) mark += (ver.AV(k, q) == key) * k;
    if (mark == 0) mark = key == kKeyNone || key == kKeyInvalid ? key : kKeyAll;
    OUTPUT(i) = mark;
  }
}

void GradeSheet(const ExamTables& t, const ExamVersion& ver, SheetTable& s, GradeTables& g, int r,
                int NQ) {
  ++g.NGR;
  float right = 0.0f;
  float wrong = 0.0f;

  // The answers in bank order: a mark k of 1..5 is the bank option printed as option k; a
  // position beyond the questions of the version is a question the version did not carry.
  Table<std::int16_t, kMaxQuestions> marks;
  UnpackAnswers(marks, NQ, s.ANS.column(r));
  Span1<std::int16_t> TANS = s.BANS.column(r);
  for (int j = 1; j <= NQ; ++j) {
    int a = j <= t.NQE ? marks(j) : kNotCarried;
    int q = ver.QV(j);
    TANS(q) = static_cast<std::int16_t>(a >= 1 && a <= kOptions ? ver.AV(a, q) : a);
  }

  // Marks are random from sheet to sheet, so the rules are selections rather than branches;
  // a weight not counted adds 0, which leaves a sum unchanged. Each question's part of the
  // score is kept: summed in bank order, the right ones and the deductions give the two
  // totals exactly (a quarter of a float is exact).
  Span1<float> part = s.QSCORE.column(r);
  for (int q = 1; q <= NQ; ++q) {
    const int a = TANS(q);
    const int key = t.RANS(q);
    const int second = t.DRANS(q);
    const float w = t.WT(q);
    const bool on_sheet = a < kNotOnSheet;  // neither a 9 nor a question not carried
    g.NGRAQ(q) += on_sheet;
    if (a >= 0 && a <= kOptions) ++g.QSTAT(a + 1, q);
    const bool matches = a == key || (second != kNoSecondAnswer && a == second);
    const bool is_right = (key == kKeyAll && on_sheet) || (key <= kOptions && matches);
    const bool is_wrong =
        key <= kOptions && !matches && key != kKeyNone && on_sheet && a != kMarkBlank;
    right += is_right ? w : 0.0f;
    wrong += is_wrong ? w : 0.0f;
    part(q) = is_right ? w : is_wrong && t.IRMW == 1 ? -(w * 0.25f) : 0.0f;
  }

  std::int64_t score = TruncateToInt(right + 0.50001f);
  if (t.IRMW == 1) score -= TruncateToInt(wrong * 0.25f);
  s.ISCORE(r) = ClampToInt(score);
  s.STATUS(r) = SheetStatus::Graded;
}

void GradeSheets(Records& io, RandomState& rng, const ExamTables& t, ExamVersion& ver,
                 SheetTable& s, GradeTables& g, int NEXAM, int NQ) {
  g.NGRAQ.fill(0);
  g.QSTAT.fill(0);
  g.NGR = 0;
  io.write(unit::kListing,
           "('1',' THE CORRECT ANSWERS TO THE EXAMS',/,' EXAM# CODE',5X,'CORRECT ANSWERS ON "
           "STUDENT EXAM SHEET')");
  int next = 1;  // the next version to generate
  int i = 1;
  while (i <= s.NSTUD) {
    int r = s.LXM(i);
    int x = s.XMN(r);
    s.ISCORE(r) = kNotGraded;
    s.STATUS(r) = SheetStatus::NotGraded;
    if (x <= 0 || x > NEXAM) {
      s.STATUS(r) = SheetStatus::NotProduced;
      io.write(unit::kListing,
               "(' THE EXAM CODE IN RECORD',I4,2X,I5,' CORRESPONDS TO',' EXAM',I5,' WHICH WAS "
               "NOT PRODUCED')",
               r, s.IXSR(r), x);
      ++i;
      continue;
    }
    if (i < s.NSTUD && s.XMN(s.LXM(i + 1)) == x) {
      int other = s.LXM(i + 1);
      s.ISCORE(other) = kNotGraded;
      s.STATUS(r) = s.STATUS(other) = SheetStatus::SameCode;
      io.write(unit::kListing,
               "(' SAME EXAM CODES IN RECORDS',I4,' AND',I4,4X,2I5,' BOTH CORRESPOND TO EXAM',"
               "I4)",
               r, other, s.IXSR(r), s.IXSR(other), x);
      i += 2;
      continue;
    }
    for (; next <= x; ++next) GenerateVersion(io, rng, t, ver, next, NQ);
    GradeSheet(t, ver, s, g, r, NQ);
    ++i;
  }
  for (; next <= NEXAM; ++next) GenerateVersion(io, rng, t, ver, next, NQ);
}

void GradeAnswerSheets(Run& run, int NEXAM, int NQ, int IANSF) {
  Records& io = run.rec;
  const ExamTables& t = run.tab;
  SheetTable& s = run.sheets;
  GradeTables& g = run.grade;
  // The versions are drawn exactly as the exam run drew them after the same seeding.
  RanSet(run.rng, run.par.IX, run.par.IY);
  // 1. sheets with too many identical marks (one sheet alone: the operator is asked)
  CheckMatchingMarks(io, t, s, g, [&io] { return PairsOfOneSheet(io); });
  GradeSheets(io, run.rng, t, run.ver, s, g, NEXAM, NQ);  // 2. grading
  WriteScoreLists(io, t, s, g, NQ);                       // 3. score lists, average, spread
  WriteHistogram(io, s, g, NQ);                           // 4. the score histogram
  AnalyseItems(io, t, s, g, NQ, IANSF);                   // 5. items, KR-20, the item file
  CheckMatchingWrongAnswers(io, t, s, g, NQ);             // 6. identical wrong answers
  WriteGradeExports(io, t, s, g, NQ);                     // the results as CSV files
}

}  // namespace mcexam
