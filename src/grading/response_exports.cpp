// The response matrix, its item statistics and the reported pairs. Everything here is read
// from what grading recorded as it scored each sheet (the item score table) and from the
// pairs the collusion checks collected; nothing is scored again.
#include "grading/response_exports.h"

#include <charconv>
#include <string>

#include "grading/grade_exports.h"
#include "grading/item_statistics.h"
#include "tables/units.h"

namespace mcexam {

namespace {

// Record numbers of the graded sheets, ascending.
std::vector<int> GradedSheets(const SheetTable& s) {
  std::vector<int> graded;
  for (int r = 1; r <= s.NSTUD; ++r)
    if (s.STATUS(r) == SheetStatus::Graded) graded.push_back(r);
  return graded;
}

// An item score as the shortest decimal that reads back as the same single-precision
// number ("1", "2.5", "-0.25"); a zero of either sign as "0".
std::string ItemScoreText(float v) {
  if (v == 0.0f) return "0";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? end : buf);
}

// The texts of a question's item scores: grading gives a question its weight, 0 or a
// quarter of its weight taken off, so the three are made once and any other value as met.
struct ItemScoreTexts {
  explicit ItemScoreTexts(float w)
      : right(w), deducted(-(w * 0.25f)), right_text(ItemScoreText(w)),
        deducted_text(ItemScoreText(deducted)) {}
  std::string_view operator()(float v) {
    if (v == 0.0f) return "0";
    if (v == right) return right_text;
    if (v == deducted) return deducted_text;
    other = ItemScoreText(v);
    return other;
  }
  float right, deducted;
  std::string right_text, deducted_text, other;
};

// An answer: empty for a blank, the bank option, "?" for any other mark read, "-" for a
// question the version did not carry.
void Answer(CsvLine& row, int a) {
  static constexpr std::string_view kOption[] = {"", "1", "2", "3", "4", "5"};
  if (a == kNotCarried)
    row.plain("-");
  else if (a >= 0 && a <= kOptions)
    row.plain(kOption[a]);
  else
    row.plain("?");
}

}  // namespace

ClassItemStatistics ItemStatisticsOf(const ExamTables& t, const SheetTable& sheets, int NQ) {
  const std::vector<int> graded = GradedSheets(sheets);
  const std::size_t n = graded.size();
  const auto k = static_cast<std::size_t>(NQ);
  std::vector<float> score(n * k);
  std::vector<std::uint8_t> carried(n * k);
  for (std::size_t s = 0; s < n; ++s) {
    Span1<const float> scores = sheets.QSCORE.column(graded[s]);
    Span1<const std::int16_t> answers = sheets.BANS.column(graded[s]);
    for (int q = 1; q <= NQ; ++q) {
      std::size_t at = static_cast<std::size_t>(q - 1) * n + s;
      score[at] = scores(q);
      carried[at] = answers(q) != kNotCarried;
    }
  }
  ItemMatrix m{static_cast<int>(n), NQ, score, carried};

  ClassItemStatistics st;
  st.point_biserial = CorrectedItemTotal(m);
  std::vector<int> covered;
  for (int i : ItemsEveryoneCarried(m))
    if (t.RANS(i + 1) != kKeyInvalid) covered.push_back(i);
  st.alpha_questions = static_cast<int>(covered.size());
  st.alpha = Alpha(AlphaPartsOf(m, covered));
  st.alpha_if_deleted.assign(k, std::nullopt);
  std::vector<std::optional<double>> deleted = AlphaIfDeleted(m, covered);
  for (std::size_t c = 0; c < covered.size(); ++c)
    st.alpha_if_deleted[static_cast<std::size_t>(covered[c])] = deleted[c];
  return st;
}

void WriteResponses(Records& io, const ExamTables& t, const SheetTable& s, int NQ) {
  OpenBesideGradeFile(io, unit::kResponsesCsv, "-RESPONSES.CSV");
  std::vector<std::string> header = {"section code", "section number", "student number", "name",
                                     "exam code",    "exam number",    "score"};
  for (int q = 1; q <= NQ; ++q) header.push_back("answer " + std::to_string(q));
  for (int q = 1; q <= NQ; ++q) header.push_back("item score " + std::to_string(q));
  io.write_record(unit::kResponsesCsv, CsvRow(header));
  std::vector<ItemScoreTexts> texts;
  texts.reserve(static_cast<std::size_t>(NQ));
  for (int q = 1; q <= NQ; ++q) texts.emplace_back(t.WT(q));
  CsvLine row;
  for (int i = 1; i <= s.NSTUD; ++i) {
    int r = s.LNME(i);
    if (s.STATUS(r) != SheetStatus::Graded) continue;
    row.clear();
    for (long v : {static_cast<long>(s.ISECC(r)), static_cast<long>(s.ISECN(r)),
                   static_cast<long>(s.ID(r))})
      row.number(v);
    row.text(s.CNAME(r).trimmed());
    for (long v : {static_cast<long>(s.IXSR(r)), static_cast<long>(s.XMN(r)),
                   static_cast<long>(s.ISCORE(r))})
      row.number(v);
    Span1<const std::int16_t> answers = s.BANS.column(r);
    Span1<const float> scores = s.QSCORE.column(r);
    for (int q = 1; q <= NQ; ++q) Answer(row, answers(q));
    // An item score (its text from ItemScoreText); empty when not carried.
    for (int q = 1; q <= NQ; ++q)
      row.plain(answers(q) != kNotCarried ? texts[static_cast<std::size_t>(q - 1)](scores(q))
                                          : std::string_view());
    io.write_record(unit::kResponsesCsv, row.view());
  }
  io.close(unit::kResponsesCsv);
}

void WritePairs(Records& io, const SheetTable& s, const GradeTables& g) {
  OpenBesideGradeFile(io, unit::kPairsCsv, "-PAIRS.CSV");
  io.write_record(unit::kPairsCsv,
                  CsvRow({"check", "record 1", "student number 1", "name 1", "exam code 1",
                          "record 2", "student number 2", "name 2", "exam code 2", "count",
                          "threshold", "questions compared"}));
  CsvLine row;
  for (const ReportedPair& p : g.PAIRS) {
    row.clear();
    row.text(p.check == PairCheck::SameMarks ? "same marks" : "same wrong answers");
    for (int r : {static_cast<int>(p.first), static_cast<int>(p.second)}) {
      row.number(r);
      row.number(s.ID(r));
      row.text(s.CNAME(r).trimmed());
      row.number(s.IXSR(r));
    }
    for (int v : {static_cast<int>(p.count), static_cast<int>(p.threshold),
                  static_cast<int>(p.compared)})
      row.number(v);
    io.write_record(unit::kPairsCsv, row.view());
  }
  io.close(unit::kPairsCsv);
}

}  // namespace mcexam
