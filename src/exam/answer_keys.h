// Answer keys: for every printed copy, the printed position of the right option of each
// question, recorded on the answer-key file (unit 11) under the copy's sequence number and
// exam code; the proof's key is also printed at the end of the proof (unit 12).
#pragma once

#include "tables/run.h"

namespace mcexam {

// The heading over the exam versions' keys on unit 11.
void WriteKeyHeading(Records& io);

// IEXRAN(I), I = 1..NQ, for the version in run.ver: the printed position (1 to 5) of the
// right option of exam question I; 0 when no option is right (codes 0 and 6); 7 when
// every answer counts.
void KeyDigits(const ExamTables& t, const ExamVersion& ver, int NQ,
               Table<int, kMaxQuestions>& IEXRAN);

// The answer-key record of copy IEX (exam code ICODE) on unit 11; with NV = 0 (the proof,
// or an exam job asked for no versions) also the proof's key on unit 12.
void WriteAnswerKey(Run& run, int IEX, int NV, int NQ);

}  // namespace mcexam
