// The figures the report states and draws, computed from the grading run's files: the
// summary of the class, the reliability bands, the order of the questions and the bins of
// the score distribution.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/grading_results.h"

namespace mcexam::report {

struct Summary {
  int read = 0;    // sheets read
  int graded = 0;  // sheets graded
  std::vector<std::pair<std::string, int>> not_graded;  // by reason, in order of first sight
  long max_score = 0;
  std::optional<double> mean, sd, median;  // sd: sample deviation, none for one sheet
  std::optional<long> lowest, highest;
  int negative = 0;  // scores below 0 (right minus wrong)
  long flagged_pairs = 0, pairs_on_marks = 0, pairs_on_wrong_answers = 0;
  int questions = 0, questions_to_look_at = 0;
};

Summary Summarise(const GradingResults& g);

// The band of a reliability index: 0.9 and above "excellent", 0.8 "good", 0.7
// "acceptable", 0.6 "questionable", below "low"; an index above 1 (KR-20 of a class too
// small or too even for it) is said to be out of range.
std::string ReliabilityBand(double index);

// The bands as the report explains them.
inline constexpr const char* kBandsNote =
    "Reliability bands of KR-20 and alpha: 0.90 and above excellent, 0.80 to 0.89 good, 0.70 to 0.79 acceptable, "
    "0.60 to 0.69 questionable, below 0.60 low.";

// Whether a question is one to look at: judged TOO EASY?, TOO HARD? or CHECK ANSWER, or
// its score correlates negatively with the rest of the score.
bool ToLookAt(const ItemRow& item);

// The questions in the order the report lists them: those to look at first, then the
// others, each in question order. Indexes into g.items.
std::vector<std::size_t> ReportOrder(const GradingResults& g);

// The bars of the score distribution: bins of `width` scores from `first` on, the last
// holding `last`; counts[i] sheets scored first + i * width .. first + (i + 1) * width - 1.
struct ScoreBins {
  long first = 0, last = 0, width = 1;
  std::vector<int> counts;
};
// Whole scores from min(0, lowest) to max(maximum score, highest), in at most `most` bins.
ScoreBins BinScores(const GradingResults& g, int most);

// A figure with `decimals` decimals, "-0.00" written "0.00"; "n/a" for none.
std::string Fixed(std::optional<double> v, int decimals);

}  // namespace mcexam::report
