// CSV exports of a grading run. The figures are those of the listing, written as plain
// numbers; every row has the header's number of fields.
#include "grading/grade_exports.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "grading/answer_sheets.h"
#include "grading/response_exports.h"
#include "tables/units.h"

namespace mcexam {

namespace {

// NotGraded leaves the switch for the last return, which also serves any value outside the
// enumerators, so a word always comes back. The words hold no comma or quote, which lets
// WriteGrades pass them to plain().
const char* StatusWord(SheetStatus s) {
  switch (s) {
    case SheetStatus::Graded:
      return "graded";
    case SheetStatus::NotProduced:
      return "code not produced";
    case SheetStatus::SameCode:
      return "same code";
    case SheetStatus::NotGraded:
      break;
  }
  return "not graded";
}

void WriteGrades(Records& io, const SheetTable& s) {
  OpenBesideGradeFile(io, unit::kGradesCsv, ".CSV");
  io.write_record(unit::kGradesCsv,
                  CsvRow({"section code", "section number", "student number", "name", "exam code",
                          "exam number", "score", "status"}));
  CsvLine row;
  for (int i = 1; i <= s.NSTUD; ++i) {
    // i is a place in name order and r the sheet's record there; the sheet tables below are all
    // indexed by r.
    int r = s.LNME(i);
    bool graded = s.STATUS(r) == SheetStatus::Graded;
    row.clear();
    row.number(s.ISECC(r));
    row.number(s.ISECN(r));
    row.number(s.ID(r));
    row.text(s.CNAME(r).trimmed());
    row.number(s.IXSR(r));
    row.number(s.XMN(r));
    // GradeSheets leaves the marker kNotGraded in ISCORE of an ungraded sheet. The empty field
    // keeps it out of a spreadsheet's sums, and still adds its comma, so the status stays in the
    // eighth column.
    if (graded)
      row.number(s.ISCORE(r));
    else
      row.plain("");
    row.plain(StatusWord(s.STATUS(r)));
    io.write_record(unit::kGradesCsv, row.view());
  }
  io.close(unit::kGradesCsv);
}

void WriteItems(Records& io, const ExamTables& t, const SheetTable& s, const GradeTables& g,
                int NQ) {
  OpenBesideGradeFile(io, unit::kItemsCsv, "-ITEMS.CSV");
  std::vector<std::string> header = {"question", "key", "second answer", "weight", "graded sheets"};
  for (int a = 0; a <= 5; ++a) header.push_back("answer " + std::to_string(a));
  for (int a = 0; a <= 5; ++a) header.push_back("top answer " + std::to_string(a));
  for (const char* h : {"per cent right", "p", "discrimination", "verdict"}) header.push_back(h);
  for (const char* h : {"point-biserial", "alpha if deleted", "top sheets"}) header.push_back(h);
  const ClassItemStatistics st = ItemStatisticsOf(t, s, NQ);
  // A statistic with four decimals; one that rounds to zero is written without a sign.
  auto statistic = [](const std::optional<double>& v) {
    // The rounded text is tested, not the value: -0.00003 becomes "-0.0000" and is written as
    // 0.0000. A missing statistic gives an empty field.
    if (!v) return std::string();
    std::string text = CsvDecimal(*v, 4);
    return text == "-0.0000" ? text.substr(1) : text;
  };
  io.write_record(unit::kItemsCsv, CsvRow(header));
  // Indexed by the numeric value of Verdict, so the order must follow the enumerators, as
  // kVerdictText does in the item analysis.
  static constexpr const char* kVerdicts[] = {"", "OK", "TOO EASY?", "CHECK ANSWER", "TOO HARD?"};
  for (int q = 1; q <= NQ; ++q) {
    std::vector<std::string> row = {
        std::to_string(q), std::to_string(t.RANS(q)),
        t.DRANS(q) == kNoSecondAnswer ? std::string() : std::to_string(t.DRANS(q)),
        CsvDecimal(t.WT(q), 2), std::to_string(g.NGRAQ(q))};
    // Row a of the counts belongs to answer a - 1: QSTAT(1, q) goes under "answer 0" and QSTAT(6,
    // q) under "answer 5".
    for (int a = 1; a <= kAnswerCodes; ++a) row.push_back(std::to_string(g.QSTAT(a, q)));
    for (int a = 1; a <= kAnswerCodes; ++a) row.push_back(std::to_string(g.VSTAT(a, q)));
    // JudgeQuestions leaves an invalid question at Verdict::None with P at 0; the blank keeps that
    // 0 from reading as a question nobody got right.
    bool judged = g.MSG(q) != Verdict::None;
    // RIGHT is a truncated percentage and P a fraction: 2 right of 3 sheets gives 66 here and
    // 0.6667 in the next field.
    row.push_back(std::to_string(g.RIGHT(q)));
    row.push_back(judged ? CsvDecimal(g.P(q), 4) : std::string());
    row.push_back(std::to_string(g.DISC(q)));
    row.push_back(kVerdicts[static_cast<int>(g.MSG(q))]);
    row.push_back(statistic(st.point_biserial[static_cast<std::size_t>(q - 1)]));
    row.push_back(statistic(st.alpha_if_deleted[static_cast<std::size_t>(q - 1)]));
    // NTOPC rather than NTOPQ, which JudgeQuestions raises to at least 1 as a divisor; a question
    // no top sheet carried shows 0.
    row.push_back(std::to_string(g.NTOPC(q)));
    io.write_record(unit::kItemsCsv, CsvRow(row));
  }
  // Sized like the header, so the unused fields are written empty and the record keeps its number
  // of commas.
  std::vector<std::string> last(header.size());
  last[0] = "KR-20";
  // ReliabilityIndex returns infinity when the index is undefined, as for a single question; the
  // figure then stays empty.
  if (std::isfinite(g.RK20)) last[1] = CsvDecimal(g.RK20, 2);
  io.write_record(unit::kItemsCsv, CsvRow(last));
  // Alpha of the item scores with sample variances (n - 1) for the items and for the sum:
  // for items scored 0 or 1 that is KR-20 with one variance convention on both sides.
  for (auto [label, value] :
       {std::pair<const char*, std::string>{"alpha (sample variances)", statistic(st.alpha)},
        {"alpha questions", std::to_string(st.alpha_questions)},
        {"maximum score", std::to_string(g.MAXSC)}}) {
    std::vector<std::string> figure(header.size());
    figure[0] = label;
    figure[1] = value;
    io.write_record(unit::kItemsCsv, CsvRow(figure));
  }
  io.close(unit::kItemsCsv);
}

}  // namespace

void OpenBesideGradeFile(Records& io, int unit, const std::string& suffix) {
  // The parameter does not hide the namespace of the same name, because a name before :: is never
  // looked up as a variable.
  std::filesystem::path grades(io.file_name(unit::kGradeFile));
  // stem() drops only the last extension: A.B.GRA with "-ITEMS.CSV" gives A.B-ITEMS.CSV.
  std::filesystem::path name = grades.parent_path() / (grades.stem().string() + suffix);
  if (!io.open(unit, name.string(), OpenStatus::Unknown, false))
    io.fail(" CANNOT OPEN FILE " + name.string() + " FOR UNIT " + std::to_string(unit));
}

std::string CsvRow(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The comma depends on position, not content, so an empty field keeps its place: a, nothing, b
    // gives a,,b.
    if (i > 0) row += ',';
    row += CsvField(fields[i]);
  }
  return row;
}

void CsvLine::text(std::string_view f) {
  separate();
  // Must test the same characters as CsvField; the common case is then appended without building a
  // temporary string.
  if (f.find_first_of(",\"\r\n") == std::string_view::npos) {
    text_.append(f);
    return;
  }
  text_.append(CsvField(f));
}

void CsvLine::number(long v) {
  // A 64-bit long takes at most 20 characters, sign included. to_chars adds no terminator, so the
  // length comes from the end pointer.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  plain(std::string_view(buf, static_cast<std::size_t>((ec == std::errc() ? end : buf) - buf)));
}

std::string CsvDecimal(double v, int d) {
  std::string s = FormatF(v, 40, d);
  return s.substr(s.find_first_not_of(' '));
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    // An inner quote is written twice: 6" rule becomes "6"" rule".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

void WriteGradeExports(Records& io, const ExamTables& t, const SheetTable& s, const GradeTables& g,
                       int NQ) {
  // Called last by GradeAnswerSheets, since WriteItems needs the verdicts, percentages and RK20
  // that AnalyseItems stores in g.
  WriteGrades(io, s);
  WriteItems(io, t, s, g, NQ);
  WriteResponses(io, t, s, NQ);
  WritePairs(io, s, g);
}

}  // namespace mcexam
