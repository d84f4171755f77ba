// The question-bank loader: reads the bank on unit 3 once per run, checks it, stores its
// cards in INPUT and fills the bank tables (question and option locations, right answers,
// continuation questions, alternative groups). A faulty bank is reported with a numbered
// listing of the deck and ends the run; the loader never returns with a half-loaded bank.
#pragma once

#include "tables/run.h"

namespace mcexam {

// Loads the bank, which must hold NQ questions. Returns with the bank loaded (NCHAR != 0
// unless the bank is empty) or ends the run.
void LoadQuestionBank(Run& run, int NQ);

}  // namespace mcexam
