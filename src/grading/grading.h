// The grading pass: every version rebuilt as it was printed, every sheet scored against its
// version, then the score lists, the histogram, the item analysis and the collusion checks.
#pragma once

#include "grading/answer_sheets.h"  // the reading pass RCDCHK, the first entry point
#include "tables/run.h"

namespace mcexam {

// Grading pass, after the reading pass RCDCHK and a reseeding of the generator with the
// run's seeds: the six steps in their order.
void GradeAnswerSheets(Run& run, int NEXAM, int NQ, int IANSF);

// Step 2: the correct-answer table of versions 1..NEXAM, generated in order, with every
// sheet scored when its version comes up (in exam-number order); the two messages for
// sheets that cannot be graded stand where the sheets meet them.
void GradeSheets(Run& run, int NEXAM, int NQ);

// The correct mark at each sheet position 1..NQ of the version `ver`: the printed
// option number of the key, or the key itself when no option is right (0), the question is
// invalid (6) or every answer counts (7).
void CorrectMarks(const ExamTables& t, const ExamVersion& ver, int NQ,
                  Table<int, kMaxQuestions>& OUTPUT);

// Scores sheet r against the version in run.ver: counts its answers, sets ISCORE(r) and
// stores its answers back in bank order.
void GradeSheet(Run& run, int r, int NQ);

}  // namespace mcexam
