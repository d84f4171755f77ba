// The grading pass: every version rebuilt as it was printed, every sheet scored against its
// version, then the score lists, the histogram, the item analysis and the collusion checks.
#pragma once

#include "grading/answer_sheets.h"  // the reading pass RCDCHK, the first entry point
#include "tables/run.h"

namespace mcexam {

// Grading pass, after the reading pass RCDCHK: the generator restarted from the run's seeds,
// then the steps in their order. The one step that takes the whole run.
void GradeAnswerSheets(Run& run, int NEXAM, int NQ, int IANSF);

// The correct-answer table of versions 1..NEXAM, generated in order into `ver` from the
// generator `rng`, with every sheet scored when its version comes up (in exam-number
// order); the two messages for sheets that cannot be graded stand where the sheets meet
// them.
void GradeSheets(Records& io, RandomState& rng, const ExamTables& t, ExamVersion& ver,
                 SheetTable& s, GradeTables& g, int NEXAM, int NQ);

// The correct mark at each sheet position 1..NQ of the version `ver`: the printed
// option number of the key, or the key itself when no option is right (0), the question is
// invalid (6) or every answer counts (7).
void CorrectMarks(const ExamTables& t, const ExamVersion& ver, int NQ,
                  Table<int, kMaxQuestions>& OUTPUT);

// Scores sheet r against the version `ver`: its answers in bank order and what each
// question added into BANS and QSCORE, its score and status, and the class's counts in `g`.
void GradeSheet(const ExamTables& t, const ExamVersion& ver, SheetTable& s, GradeTables& g, int r,
                int NQ);

}  // namespace mcexam
