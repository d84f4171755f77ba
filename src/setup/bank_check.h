// The quick scan of the question bank before the menu is shown: questions and answers
// counted and paired, the 74-question limit, and the weights of the weight cards.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/fixed_text.h"
#include "records/one_based.h"
#include "records/records.h"
#include "tables/exam_tables.h"

namespace mcexam {

// A weight written as decimal digits with an optional "." and fraction digits (2, 2.,
// .25, 1.05). A text that does not begin with a digit or "." is 0.
float WeightFromText(std::string_view text);

// Scans the bank QFILE: sets NQ (0 when the bank does not open) and the weights of the
// weight cards into WT. Returns false when the bank could not be opened. A bank whose
// questions and answers do not pair up, or with more than 74 questions, ends the run after
// its message and a pause. The bank is closed on return.
bool CheckQuestionBank(Records& io, Table<float, kMaxQuestions>& WT, const Text<40>& QFILE,
                       std::int32_t& NQ);

}  // namespace mcexam
