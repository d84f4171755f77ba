// What grading counted per sheet and question, for psychometric tools: the response matrix
// of the graded sheets, the item statistics computed from it, and the pairs the collusion
// checks reported, as CSV files beside the grade file.
#pragma once

#include <optional>
#include <vector>

#include "records/records.h"
#include "tables/exam_tables.h"
#include "tables/grading_tables.h"

namespace mcexam {

// Figures of the item scores of the graded sheets, per bank question (index q - 1).
struct ClassItemStatistics {
  std::vector<std::optional<double>> point_biserial;    // corrected, over the sheets carrying q
  std::vector<std::optional<double>> alpha_if_deleted;  // none for a question alpha leaves out
  std::optional<double> alpha;
  int alpha_questions = 0;  // questions alpha covers: scored ones every graded sheet carried
};

// The statistics of the item scores that grading recorded for the graded sheets. Alpha
// covers the questions that every graded sheet carried, except invalid ones (key 6), which
// count in no score.
ClassItemStatistics ItemStatisticsOf(const ExamTables& t, const SheetTable& s, int NQ);

// NAME-RESPONSES.CSV: one row per graded sheet in the order of the score list in name
// order, with its answers in bank option numbering and its item scores.
void WriteResponses(Records& io, const ExamTables& t, const SheetTable& s, int NQ);

// NAME-PAIRS.CSV: every pair either collusion check reported, in the order reported.
void WritePairs(Records& io, const SheetTable& s, const GradeTables& g);

}  // namespace mcexam
