// Answer keys.
#include "exam/answer_keys.h"

#include "records/records.h"
#include "tables/units.h"

namespace mcexam {

// Turns the option order of the version just made into its answer key and records it. PrintExams
// writes the heading once, before the copies, when NV is above 0. It then calls WriteAnswerKey
// after each copy's questions, while run.ver still holds that copy's order.
void WriteKeyHeading(Records& io) {
  io.write(unit::kAnswerKeys, "(' EXAM',2X,'EXAM',2X,'CORRECT ANSWERS ON STUDENT EXAM')");
}

void KeyDigits(const ExamTables& t, const ExamVersion& ver, int NQ,
               Table<int, kMaxQuestions>& IEXRAN) {
  for (int I = 1; I <= NQ; ++I) {
    int q = ver.QV(I);
    if (t.RANS(q) == 7) {
      IEXRAN(I) = 7;
      continue;
    }
    IEXRAN(I) = 0;
    // With AV(1..5, q) = 3 1 5 2 4 and right answer 5 the digit is 3. Codes 0 and 6 match no
    // option, so the 0 stands.
    for (int K = 1; K <= kOptions; ++K)
      if (ver.AV(K, q) == t.RANS(q)) IEXRAN(I) = K;
  }
}

void WriteAnswerKey(Run& run, int IEX, int NV, int NQ) {
  // Ten groups of five digits on a line; questions 51 on go on a second line.
  static const Layout& kKey = layout("(1X,I4,2X,I5,1X,10(1X,5I1),/,13X,10(1X,5I1))");
  Table<int, kMaxQuestions> IEXRAN;
  KeyDigits(run.tab, run.ver, NQ, IEXRAN);
  auto digits = ints(IEXRAN.slice(1, NQ));
  run.rec.write(unit::kAnswerKeys, kKey, IEX, run.tab.ICODE, digits);
  if (NV == 0) {
    run.rec.write(unit::kListing, "(' CORRECT ANSWERS ON THE PROOF')");
    run.rec.write(unit::kListing, kKey, IEX, run.tab.ICODE, digits);
  }
}

}  // namespace mcexam
