// The response matrix, its item statistics and the reported pairs. Everything here is read
// from what grading recorded as it scored each sheet (the item score table) and from the
// pairs the collusion checks collected; nothing is scored again.
#include "grading/response_exports.h"

#include <charconv>
#include <string>

#include "grading/grade_exports.h"
#include "grading/item_statistics.h"
#include "tables/units.h"
#include "versions/exam_codes.h"

namespace mcexam {

namespace {

// Record numbers of the graded sheets, ascending.
std::vector<int> GradedSheets(const SheetTable& s) {
  std::vector<int> graded;
  for (int r = 1; r <= s.NSTUD; ++r)
    if (s.STATUS(r) == SheetStatus::Graded) graded.push_back(r);
  return graded;
}

// An answer as the response matrix shows it: empty for a blank, the bank option, "?" for
// any other mark read, "-" for a question the version did not carry.
std::string ResponseText(std::int8_t a) {
  if (a == kNotCarried) return "-";
  if (a == 0) return "";
  if (a >= 1 && a <= kOptions) return std::string(1, static_cast<char>('0' + a));
  return "?";
}

// The shortest decimal that reads back as the same single-precision number ("1", "2.5",
// "-0.25"); a zero of either sign as "0".
std::string ItemScoreText(float v) {
  if (v == 0.0f) return "0";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

ClassItemStatistics ItemStatisticsOf(const Run& run, int NQ) {
  const std::vector<int> graded = GradedSheets(run.sheets);
  const std::size_t n = graded.size();
  const auto k = static_cast<std::size_t>(NQ);
  std::vector<float> score(n * k);
  std::vector<std::uint8_t> carried(n * k);
  for (std::size_t s = 0; s < n; ++s) {
    for (int q = 1; q <= NQ; ++q) {
      std::size_t at = s * k + static_cast<std::size_t>(q - 1);
      score[at] = run.items.SCORE(q, graded[s]);
      carried[at] = run.items.RESPONSE(q, graded[s]) != kNotCarried;
    }
  }
  ItemMatrix m{static_cast<int>(n), NQ, score, carried};

  ClassItemStatistics st;
  st.point_biserial = CorrectedItemTotal(m);
  std::vector<int> covered;
  for (int i : ItemsEveryoneCarried(m))
    if (run.tab.RANS(i + 1) != 6) covered.push_back(i);
  st.alpha_questions = static_cast<int>(covered.size());
  st.alpha = Alpha(AlphaPartsOf(m, covered));
  st.alpha_if_deleted.assign(k, std::nullopt);
  std::vector<std::optional<double>> deleted = AlphaIfDeleted(m, covered);
  for (std::size_t c = 0; c < covered.size(); ++c)
    st.alpha_if_deleted[static_cast<std::size_t>(covered[c])] = deleted[c];
  return st;
}

void WriteResponses(Run& run, int NQ) {
  Records& io = run.rec;
  const SheetTable& s = run.sheets;
  OpenBesideGradeFile(io, unit::kResponsesCsv, "-RESPONSES.CSV");
  std::vector<std::string> header = {"section code", "section number", "student number", "name",
                                     "exam code",    "exam number",    "score"};
  for (int q = 1; q <= NQ; ++q) header.push_back("answer " + std::to_string(q));
  for (int q = 1; q <= NQ; ++q) header.push_back("item score " + std::to_string(q));
  io.write_record(unit::kResponsesCsv, CsvRow(header));
  std::vector<std::string> row;
  for (int i = 1; i <= s.NSTUD; ++i) {
    int r = s.LNME(i);
    if (s.STATUS(r) != SheetStatus::Graded) continue;
    int number = 0;
    int code = s.IXSR(r);
    ExamCode(number, code, -1);
    row = {std::to_string(s.ISECC(r)), std::to_string(s.ISECN(r)),   std::to_string(s.ID(r)),
           std::string(s.CNAME(r).trimmed()), std::to_string(s.IXSR(r)), std::to_string(number),
           std::to_string(s.ISCORE(r))};
    for (int q = 1; q <= NQ; ++q) row.push_back(ResponseText(run.items.RESPONSE(q, r)));
    for (int q = 1; q <= NQ; ++q)
      row.push_back(run.items.RESPONSE(q, r) == kNotCarried
                        ? std::string()
                        : ItemScoreText(run.items.SCORE(q, r)));
    io.write_record(unit::kResponsesCsv, CsvRow(row));
  }
  io.close(unit::kResponsesCsv);
}

void WritePairs(Run& run) {
  Records& io = run.rec;
  const SheetTable& s = run.sheets;
  OpenBesideGradeFile(io, unit::kPairsCsv, "-PAIRS.CSV");
  io.write_record(unit::kPairsCsv,
                  CsvRow({"check", "record 1", "student number 1", "name 1", "exam code 1",
                          "record 2", "student number 2", "name 2", "exam code 2", "count",
                          "threshold", "questions compared"}));
  for (const ReportedPair& p : run.grade.PAIRS) {
    std::vector<std::string> row = {p.check == PairCheck::SameMarks ? "same marks"
                                                                    : "same wrong answers"};
    for (int r : {static_cast<int>(p.first), static_cast<int>(p.second)}) {
      row.push_back(std::to_string(r));
      row.push_back(std::to_string(s.ID(r)));
      row.push_back(std::string(s.CNAME(r).trimmed()));
      row.push_back(std::to_string(s.IXSR(r)));
    }
    row.push_back(std::to_string(p.count));
    row.push_back(std::to_string(p.threshold));
    row.push_back(std::to_string(p.compared));
    io.write_record(unit::kPairsCsv, CsvRow(row));
  }
  io.close(unit::kPairsCsv);
}

}  // namespace mcexam
