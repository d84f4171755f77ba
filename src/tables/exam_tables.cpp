// Initial values of the shared exam tables.
#include "tables/exam_tables.h"

namespace mcexam {

ExamTables::ExamTables() {
  INPUT.fill(' ');
  SetRunStartValues();
}

void ExamTables::SetRunStartValues() {
  for (int j = 1; j <= kMaxQuestions; ++j) {
    DRANS(j) = -1;
    WT(j) = 1.0f;
    RANS(j) = 1;
  }
}

}  // namespace mcexam
