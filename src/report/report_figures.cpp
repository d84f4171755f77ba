// The report's figures: plain arithmetic over the rows read from the files, in double
// precision and a fixed order, so the same files give the same report.
#include "report/report_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mcexam::report {

// Turns the rows of a grading run into the figures the report prints and draws. Summarise splits
// the sheets into scores and counts by status, then derives its statistics from the scores alone.
// ToLookAt is the one test behind both the summary's count and the order from ReportOrder, so the
// two agree. The functions share no state and need no order of calls.
Summary Summarise(const GradingResults& g) {
  Summary s;
  s.read = static_cast<int>(g.sheets.size());
  std::vector<long> scores;
  for (const SheetRow& row : g.sheets) {
    if (row.score) {
      scores.push_back(*row.score);
      continue;
    }
    // The linear search keeps the reasons in first-seen order, which a sorted map would lose.
    auto it = std::find_if(s.not_graded.begin(), s.not_graded.end(),
                           [&](const auto& r) { return r.first == row.status; });
    if (it == s.not_graded.end())
      s.not_graded.emplace_back(row.status, 1);
    else
      ++it->second;
  }
  s.graded = static_cast<int>(scores.size());
  s.max_score = g.max_score;
  // With no graded sheet these figures stay empty, and Fixed writes an empty value as n/a.
  if (!scores.empty()) {
    std::vector<long> sorted = scores;
    std::sort(sorted.begin(), sorted.end());
    s.lowest = sorted.front();
    s.highest = sorted.back();
    double sum = 0;
    for (long v : scores) sum += static_cast<double>(v);
    const double n = static_cast<double>(scores.size());
    s.mean = sum / n;
    // The divisor is n - 1, which is zero for a single score.
    if (scores.size() > 1) {
      double squares = 0;
      for (long v : scores) squares += (static_cast<double>(v) - *s.mean) * (static_cast<double>(v) - *s.mean);
      s.sd = std::sqrt(squares / (n - 1));
    }
    std::size_t mid = sorted.size() / 2;
    // Scores 3, 5, 8, 10 give mid = 2 and a median of (5 + 8) / 2 = 6.5.
    s.median = sorted.size() % 2 == 1
                   ? static_cast<double>(sorted[mid])
                   : (static_cast<double>(sorted[mid - 1]) + static_cast<double>(sorted[mid])) / 2;
    s.negative = static_cast<int>(std::count_if(scores.begin(), scores.end(), [](long v) { return v < 0; }));
  }
  s.pairs_on_marks = g.pairs_on_marks;
  s.pairs_on_wrong_answers = g.pairs_on_wrong_answers;
  s.flagged_pairs = s.pairs_on_marks + s.pairs_on_wrong_answers;
  s.questions = static_cast<int>(g.items.size());
  s.questions_to_look_at =
      static_cast<int>(std::count_if(g.items.begin(), g.items.end(), ToLookAt));
  return s;
}

std::string ReliabilityBand(double index) {
  if (index > 1.0) return "above 1, which no reliability can be";
  if (index >= 0.9) return "excellent";
  if (index >= 0.8) return "good";
  if (index >= 0.7) return "acceptable";
  if (index >= 0.6) return "questionable";
  return "low";
}

bool ToLookAt(const ItemRow& item) {
  bool judged_doubtful = item.verdict == "TOO EASY?" || item.verdict == "TOO HARD?" ||
                         item.verdict == "CHECK ANSWER";
  // A missing correlation, or one of exactly 0, does not flag the question.
  return judged_doubtful || (item.point_biserial && *item.point_biserial < 0);
}

std::vector<std::size_t> ReportOrder(const GradingResults& g) {
  std::vector<std::size_t> order;
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < g.items.size(); ++i)
      if (ToLookAt(g.items[i]) == (pass == 0)) order.push_back(i);
  return order;
}

ScoreBins BinScores(const GradingResults& g, int most) {
  ScoreBins b;
  b.first = 0;
  b.last = std::max(0L, g.max_score);
  for (const SheetRow& s : g.sheets) {
    if (!s.score) continue;
    b.first = std::min(b.first, *s.score);
    b.last = std::max(b.last, *s.score);
  }
  const long span = b.last - b.first + 1;
  // Both divisions round up, and `most` must be positive. Scores 0 to 100 with most = 20 give span
  // 101, width 120 / 20 = 6 and 106 / 6 = 17 bins, the last covering 96 to 101.
  b.width = std::max(1L, (span + most - 1) / most);
  b.counts.assign(static_cast<std::size_t>((span + b.width - 1) / b.width), 0);
  for (const SheetRow& s : g.sheets)
    if (s.score) ++b.counts[static_cast<std::size_t>((*s.score - b.first) / b.width)];
  return b;
}

std::string Fixed(std::optional<double> v, int decimals) {
  if (!v) return "n/a";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, *v);
  std::string s = buf;
  // -0.004 at two decimals prints as "-0.00" and loses its sign; "-0.01" has another digit and
  // keeps it.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace mcexam::report
