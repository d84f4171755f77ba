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
#include "versions/version_order.h"

namespace mcexam {

namespace {

// Builds version e into run.ver and writes its line of the correct-answer table.
void GenerateVersion(Run& run, int e, int NQ) {
  MakeVersion(run.rng, run.tab, run.rec, run.ver, NQ, 1);
  Table<int, kMaxQuestions> OUTPUT;
  CorrectMarks(run.tab, run.ver, NQ, OUTPUT);
  int number = e;
  int code = 0;
  ExamCode(number, code, 1);
  static const Layout& kLine = layout("(1X,I5,1X,I5,5X,15(5I1,2X))");
  run.rec.write(unit::kListing, kLine, e, code, ints(OUTPUT.slice(1, run.tab.NQE)));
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
    if (mark == 0) mark = key == 0 || key == 6 ? key : 7;
    OUTPUT(i) = mark;
  }
}

void GradeSheet(Run& run, int r, int NQ) {
  const ExamTables& t = run.tab;
  SheetTable& s = run.sheets;
  GradeTables& g = run.grade;
  ++g.NGR;
  float right = 0.0f;
  float wrong = 0.0f;

  // The answers in bank order: a mark k of 1..5 is the bank option printed as option k; a
  // position beyond the questions of the version counts as a question not on the sheet.
  Table<std::int16_t, kMaxQuestions> marks;
  UnpackAnswers(marks, NQ, s.ANS.column(r));
  Table<int, kMaxQuestions> TANS;
  Span1<std::int8_t> response = run.items.RESPONSE.column(r);
  for (int j = 1; j <= NQ; ++j) {
    int a = j <= t.NQE ? marks(j) : 9;
    int q = run.ver.QV(j);
    TANS(q) = a >= 1 && a <= kOptions ? run.ver.AV(a, q) : a;
    response(q) = j <= t.NQE ? static_cast<std::int8_t>(TANS(q)) : kNotCarried;
  }

  // Marks are random from sheet to sheet, so the rules are selections rather than branches;
  // a weight not counted adds 0, which leaves a sum unchanged. Each question's part of the
  // score is kept as its item score: summed in bank order, the right ones and the
  // deductions give the two totals exactly (a quarter of a float is exact).
  Span1<float> item = run.items.SCORE.column(r);
  for (int q = 1; q <= NQ; ++q) {
    const int a = TANS(q);
    const int key = t.RANS(q);
    const int second = t.DRANS(q);  // -1: there is none
    const float w = t.WT(q);
    g.NGRAQ(q) += a < 9;
    if (a >= 0 && a <= 5) ++g.QSTAT(a + 1, q);
    const bool matches = a == key || (second != -1 && a == second);
    const bool is_right = (key == 7 && a != 9) || (key <= 5 && matches);
    const bool is_wrong = key <= 5 && !matches && key != 0 && a != 9 && a != 0;
    right += is_right ? w : 0.0f;
    wrong += is_wrong ? w : 0.0f;
    item(q) = is_right ? w : is_wrong && t.IRMW == 1 ? -(w * 0.25f) : 0.0f;
  }

  std::int64_t score = TruncateToInt(right + 0.50001f);
  if (t.IRMW == 1) score -= TruncateToInt(wrong * 0.25f);
  s.ISCORE(r) = ClampToInt(score);
  s.STATUS(r) = SheetStatus::Graded;

  for (int j = 2; j <= NQ; j += 2)
    s.ANS(j / 2, r) = static_cast<std::int16_t>(10 * TANS(j - 1) + TANS(j));
  if (NQ % 2 == 1) s.ANS((NQ + 1) / 2, r) = static_cast<std::int16_t>(10 * TANS(NQ));
}

void GradeSheets(Run& run, int NEXAM, int NQ) {
  Records& io = run.rec;
  SheetTable& s = run.sheets;
  GradeTables& g = run.grade;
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
    for (; next <= x; ++next) GenerateVersion(run, next, NQ);
    GradeSheet(run, r, NQ);
    ++i;
  }
  for (; next <= NEXAM; ++next) GenerateVersion(run, next, NQ);
}

void GradeAnswerSheets(Run& run, int NEXAM, int NQ, int IANSF) {
  CheckMatchingMarks(run);             // 1. sheets with too many identical marks
  GradeSheets(run, NEXAM, NQ);         // 2. grading
  WriteScoreLists(run, NQ);            // 3. score lists, average and spread
  WriteHistogram(run, NQ);             // 4. the score histogram
  AnalyseItems(run, NQ, IANSF);        // 5. item analysis, KR-20 and the item file
  CheckMatchingWrongAnswers(run, NQ);  // 6. sheets with too many identical wrong answers
  WriteGradeExports(run, NQ);          // the grades and item statistics as CSV files
}

}  // namespace mcexam
