// Exam-version generation: the question order (continuation questions glued to their
// predecessor, one group per type) and the option orders of a version, and key ordering.
#pragma once

#include "records/one_based.h"
#include "records/records.h"
#include "tables/exam_tables.h"
#include "versions/random.h"

namespace mcexam {

// What MakeOrder orders (its argument K): the questions of a version, with continuation
// questions and groups applied, or the five options of a question.
enum class OrderKind : int { Questions = 0, Options = 1 };

// Fills Y(1..N) with an order, drawing from the generator `rng` over the bank structure of
// `tab`. N above 74 is lowered to 74 in the caller's variable. NV <= 0 gives the unshuffled
// order and draws nothing. An option order has N = 5.
void MakeOrder(RandomState& rng, const ExamTables& tab, Records& rec, Span1<int> Y, int& N, int NV,
               OrderKind K);

// Y(1..5) = the option order for the keys X(1..5): options inserted one by one by key,
// with a fixed rule for equal keys.
void OrderOptions(Span1<const int> X, Span1<int> Y);

// NORDER(1..N) = the record numbers in ascending order of their keys. KEYS holds LD rows
// per record, record J in KEYS((J-1)*LD+1 .. J*LD); rows I1..I2 are compared, I1 first.
// More than 4097 records end the run with a message on unit 12.
void OrderKeys(Records& rec, Span1<const int> KEYS, Span1<int> NORDER, int I1, int I2, int LD,
               int N);

// One whole version into `ver`: MakeOrder(QV, NQ, NV, Questions) for the question order,
// then MakeOrder(AV(.,q), 5, NV, Options) for q = 1..NQ in bank order, including questions
// the version leaves out: 6 * NQ draws when NV > 0, none when NV <= 0. The caller's NQ is
// not changed. Printing and grading both make their versions with this call, starting right
// after RanSet and going through versions 1, 2, ... in order, so that the same seeds and
// bank structure give the same versions.
void MakeVersion(RandomState& rng, const ExamTables& tab, Records& rec, ExamVersion& ver, int NQ,
                 int NV);

}  // namespace mcexam
