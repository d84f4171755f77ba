// The report's pages, drawn top down: each section asks for the room it needs and starts a
// new page when the page has too little left. Every chart is drawn with the one drawing
// helper; fills differ in grey level and hatching as well as in colour, so the report reads
// the same printed in black and white.
#include "report/report_document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pdf_output/haru_document.h"
#include "report/drawing.h"
#include "report/report_figures.h"
#include "report/verdict_rule.h"

namespace mcexam::report {

namespace {

// Lengths here are in points, 72 to the inch. The margin leaves 495.276 points of width on A4 and
// 512 on the other size; the table widths and chart boxes are worked out from what it leaves,
// while the footer is drawn inside it, at half its height.
constexpr double kMargin = 50;   // on every side
constexpr double kTitle = 17;    // sizes of type, in points
constexpr double kHeading = 12.5;
constexpr double kBody = 9.5;
constexpr double kSmall = 8;
constexpr double kTiny = 6.5;

struct PaperSize {
  double width, height;
};

// Any value other than A4 gets 612 by 792 points, which is 8.5 by 11 inches.
PaperSize SizeOf(Paper p) {
  return p == Paper::kA4 ? PaperSize{595.276, 841.89} : PaperSize{612, 792};
}

// The item map's regions: CHECK ANSWER solid, TOO HARD? and TOO EASY? hatched in the two
// directions, OK left white.
Fill RegionFill(Verdict v) {
  // There is no default label, so a compiler that checks switches over enums can point out a
  // verdict added later. Ok and None fall through to the plain Fill at the end.
  switch (v) {
    case Verdict::CheckAnswer:
      return {Rgb{0.96, 0.72, 0.72}, Hatch::kNone, false};
    case Verdict::TooHard:
      return {Rgb{1.0, 0.93, 0.70}, Hatch::kFalling, false};
    case Verdict::TooEasy:
      return {Rgb{0.78, 0.87, 1.0}, Hatch::kRising, false};
    case Verdict::Ok:
    case Verdict::None:
      break;
  }
  return {};
}

const Fill kBarFill{Grey(0.62), Hatch::kNone, true};
// The introduction to the question list tells the reader that the key's bar is black, so this
// level and that sentence have to change together.
const Fill kKeyFill{Grey(0.0), Hatch::kNone, true};
const Fill kOtherAnswerFill{Grey(0.82), Hatch::kNone, true};
const Fill kSpreadFill{Grey(0.9), Hatch::kNone, false};

std::string Number(long v) { return std::to_string(v); }

// Only 1 takes the singular; 0 gives "0 questions".
std::string Plural(long n, const std::string& one, const std::string& many) {
  return Number(n) + " " + (n == 1 ? one : many);
}

// A list of numbers as "1, 2 and 5".
std::string ListOf(const std::vector<int>& v) {
  // The word "and" goes before the last number only, so two numbers give "1 and 2"; one number
  // stands alone and an empty list gives an empty string.
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) s += i + 1 == v.size() ? " and " : ", ";
    s += std::to_string(v[i]);
  }
  return s;
}

// Ticks of a count axis: whole numbers from 0, the last at or above `most`.
Axis CountAxis(int most, const std::string& title) {
  Axis a;
  a.title = title;
  // The step is the distance between the first two round ticks, but at least 1, because half a
  // sheet cannot be counted. With a step of 5 and a tallest bar of 12 the axis ends at ceil(12 /
  // 5) * 5 = 15 and gets the ticks 0, 5, 10 and 15. A `most` of 0 is treated as 1, so the axis has
  // some height.
  std::vector<double> t = RoundTicks(0, std::max(1, most), 5);
  double step = t.size() > 1 ? std::max(1.0, t[1] - t[0]) : 1.0;
  a.max = std::max(1.0, std::ceil(std::max(1, most) / step) * step);
  // The small allowance keeps the last tick when repeated adding lands a hair above the maximum.
  for (double v = 0; v <= a.max + 1e-9; v += step) a.ticks.push_back(v);
  return a;
}

// What the key of a question is, for the question list.
std::string KeyText(const ItemRow& it) {
  // Keys 6 and 7 return before the second answer is looked at. Otherwise key 2 with second answer
  // 4 gives "2 or 4", and a 0 in either place is written "blank".
  if (it.key == 6) return "invalid";
  if (it.key == 7) return "any";
  std::string k = it.key == 0 ? "blank" : std::to_string(it.key);
  if (it.second) k += " or " + (*it.second == 0 ? std::string("blank") : std::to_string(*it.second));
  return k;
}

// Draws one report into a document it does not own. All sections share the cursor y_, which starts
// near the top of a page and is lowered past whatever has been drawn, since y grows upwards in
// PDF. The drawing calls go to c_, the canvas of the newest page.
class Writer {
 public:
  // The results are kept by reference and must outlive the writer; the summary is computed once
  // here and then read by the sections. Both fonts belong to the standard PDF set, so no font file
  // has to be loaded.
  Writer(HPDF_Doc doc, Paper paper, const GradingResults& g)
      : doc_(doc), size_(SizeOf(paper)), g_(g), s_(Summarise(g)) {
    regular_ = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
    bold_ = HPDF_GetFont(doc, "Helvetica-Bold", "WinAnsiEncoding");
    left_ = kMargin;
    right_ = size_.width - kMargin;
    width_ = right_ - left_;
  }

  // NewPage has to come first because there is no canvas before it, and Footers last because each
  // footer states the total number of pages. The item map and the question list begin on fresh
  // pages; the pairs follow the questions wherever those end.
  int Write() {
    NewPage();
    Title();
    SummarySection();
    DistributionSection();
    NewPage();
    ItemMapSection();
    NewPage();
    QuestionsSection();
    PairsSection();
    Footers();
    return static_cast<int>(pages_.size());
  }

 private:
  void NewPage() {
    HPDF_Page page = HPDF_AddPage(doc_);
    if (!page) return;
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(size_.width));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(size_.height));
    // Pages are kept after they are full, so that Footers can come back to them.
    pages_.push_back(page);
    c_ = std::make_unique<Canvas>(page, regular_, bold_);
    y_ = size_.height - kMargin;
  }

  // A new page unless `height` points fit above the bottom margin.
  void Room(double height) {
    // The extra 12 points keep text clear of the margin, so nothing that asked for its room ends
    // lower than 62 points from the page's bottom edge. The call may move y_ to the top of another
    // page, so positions must be computed from y_ after it, not before. A block taller than a page
    // gets one new page and no further split.
    if (y_ - height < kMargin + 12) NewPage();
  }

  // Asks for no room, as it is the first thing on the first page. Text is placed by its baseline,
  // which is why the size is subtracted from y_ here and in the other sections.
  void Title() {
    c_->Text(left_, y_ - kTitle, "Results report: " + g_.name, kTitle, Align::kLeft, true);
    y_ -= kTitle + 6;
    Paragraph("From " + SheetsFile(g_.name) + ", " + ItemsFile(g_.name) + ", " +
                  ResponsesFile(g_.name) + " and " + PairsFile(g_.name) + ".",
              kSmall);
    y_ -= 4;
  }

  void Heading(const std::string& text) {
    // Asks for more than the heading uses: 12.5 + 12 + 41.325 = 65.825 points against the 28.5 it
    // takes. The rest holds a few lines of text, so a heading is not left alone at the foot of a
    // page.
    Room(kHeading + 12 + 3 * kBody * 1.45);
    y_ -= 10;
    c_->Text(left_, y_ - kHeading, text, kHeading, Align::kLeft, true);
    y_ -= kHeading + 6;
  }

  // Text set in lines of the page's width, words kept whole.
  void Paragraph(const std::string& text, double size = kBody, double indent = 0) {
    std::string line, word;
    // Room is asked for line by line, so a long paragraph can run on to the next page.
    auto flush = [&] {
      Room(size * 1.3);
      c_->Text(left_ + indent, y_ - size, line, size);
      y_ -= size * 1.3;
      line.clear();
    };
    // The loop goes one step past the last character and treats the end of the text as a space,
    // which brings the last word into the line.
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != ' ') {
        word += text[i];
        continue;
      }
      std::string longer = line.empty() ? word : line + " " + word;
      // The width is tested only when the line already holds something. A single word wider than
      // the page is therefore set on a line of its own and runs over, rather than sending out an
      // empty line first.
      if (!line.empty() && c_->TextWidth(longer, size) > width_ - indent) {
        flush();
        line = word;
      } else {
        line = longer;
      }
      word.clear();
    }
    if (!line.empty()) flush();
  }

  // `text` cut to fit `width` points, ending in "." when cut.
  std::string Fit(std::string text, double width, double size, bool bold = false) const {
    // Characters are dropped from the end until the rest and the "." fit together; when nothing
    // fits, the result is just ".". `bold` must match the way the text will be drawn, as the two
    // fonts differ in width.
    if (c_->TextWidth(text, size, bold) <= width) return text;
    while (!text.empty() && c_->TextWidth(text + ".", size, bold) > width) text.pop_back();
    return text + ".";
  }

  // ---- 1. Summary ------------------------------------------------------------------
  void SummarySection() {
    Heading("1  Summary");
    const double value_at = left_ + 185, note_at = left_ + 198;
    // Draws one line of the summary: label on the left, value in bold ending at value_at, note 13
    // points further on and cut at the right margin. y is taken after Room, which may have changed
    // the page.
    auto row = [&](const std::string& label, const std::string& value, const std::string& note) {
      Room(kBody * 1.45);
      const double y = y_ - kBody;
      c_->Text(left_, y, label, kBody);
      c_->Text(value_at, y, value, kBody, Align::kRight, true);
      if (!note.empty()) c_->Text(note_at, y, Fit(note, right_ - note_at, kSmall), kSmall);
      y_ -= kBody * 1.45;
    };
    row("Sheets read", Number(s_.read), "");
    row("Sheets graded", Number(s_.graded), "");
    std::string why;
    int not_graded = 0;
    // Adds up the sheets and words the note in one pass: counts of 2 and 1 give 3 in the value
    // column and a note such as "2 code not produced, 1 same code (listed in section 5)".
    for (const auto& [reason, n] : s_.not_graded) {
      why += (why.empty() ? "" : ", ") + Number(n) + " " + reason;
      not_graded += n;
    }
    row("Sheets not graded", Number(not_graded), why.empty() ? "" : why + " (listed in section 5)");
    row("Maximum score", Number(s_.max_score), "");
    row("Mean score", Fixed(s_.mean, 2), "");
    row("Standard deviation", Fixed(s_.sd, 2),
        s_.sd ? "of the graded sheets' scores (n - 1)" : "not defined for fewer than two sheets");
    // A median that falls between two whole scores gets one decimal, as 4.5 between 4 and 5; a
    // whole one is shown without decimals.
    row("Median score", Fixed(s_.median, s_.median && *s_.median != std::floor(*s_.median) ? 1 : 0), "");
    // Only the lowest score is tested, so the summary must set the lowest and the highest
    // together.
    row("Lowest and highest score",
        s_.lowest ? Number(*s_.lowest) + " and " + Number(*s_.highest) : std::string("n/a"), "");
    auto band = [](const std::optional<double>& v) {
      return v ? ReliabilityBand(*v) : std::string("not defined");
    };
    row("KR-20", Fixed(g_.kr20, 2), band(g_.kr20) + ", as the listing computes it");
    const std::string covered = Plural(g_.alpha_questions, "question", "questions");
    // The tests run in order and the first that holds supplies the note. That the scores do not
    // vary is given as the reason only after too few questions and too few sheets have been ruled
    // out.
    row("Cronbach's alpha", Fixed(g_.alpha, 2),
        g_.alpha                  ? band(g_.alpha) + ", of the item scores of the " + covered +
                                        " every graded sheet carried"
        : g_.alpha_questions < 2 ? "not defined: " + covered + " every graded sheet carried"
        : s_.graded < 2          ? std::string("not defined for fewer than two sheets")
                                 : "not defined: the scores over the " + covered + " do not vary");
    row("Flagged pairs", Number(s_.flagged_pairs),
        s_.flagged_pairs == 0
            ? "no pair of sheets agreed more often than chance allows"
            : Number(s_.pairs_on_marks) + " by identical marks, " + Number(s_.pairs_on_wrong_answers) +
                  " by identical wrong answers (section 5)");
    row("Questions to look at", Number(s_.questions_to_look_at) + " of " + Number(s_.questions),
        "by their verdict or a negative point-biserial (first in section 4)");
    y_ -= 3;
    Paragraph(kBandsNote, kSmall);
    if (s_.negative > 0)
      Paragraph(s_.negative == 1
                    ? std::string("1 score is below 0 (right minus wrong); it counts here as it "
                                  "is, where the listing's AVERAGE and SIGMA count it as 0.")
                    : Number(s_.negative) + " scores are below 0 (right minus wrong); they count "
                                            "here as they are, where the listing's AVERAGE and "
                                            "SIGMA count them as 0.",
                kSmall);
  }

  // ---- 2. Score distribution -------------------------------------------------------
  void DistributionSection() {
    Heading("2  Score distribution");
    // The rest of the section relies on this return: the tallest bar is looked up among the bins
    // and the mean is read without a test, and both need a graded sheet.
    if (s_.graded == 0) {
      Paragraph("No sheet was graded.");
      return;
    }
    const double height = 190;
    // The 70 points beyond the chart's height are for the gap above it, the tick labels and axis
    // title, and the legend, so that these stay on one page with the bars.
    Room(height + 70);
    ScoreBins bins = BinScores(g_, 50);
    const double w = static_cast<double>(bins.width);
    Axis x;
    // The axis begins and ends half a score outside the bins, so that whole scores fall in the
    // middle of their bars. With bars of one score starting at 0, score 3 owns 2.5 to 3.5 and its
    // bar is drawn from 2.6 to 3.4; with bars of five, the second covers scores 5 to 9 and is
    // drawn from 5 to 9.
    x.min = static_cast<double>(bins.first) - 0.5;
    x.max = static_cast<double>(bins.first) + w * static_cast<double>(bins.counts.size()) - 0.5;
    x.ticks = RoundTicks(static_cast<double>(bins.first), static_cast<double>(bins.last), 10);
    // Scores are whole numbers, so the ticks are brought to whole numbers too.
    for (double& t : x.ticks) t = std::round(t);
    x.title = bins.width == 1 ? "Score" : "Score (bars of " + Number(bins.width) + " scores)";
    int most = *std::max_element(bins.counts.begin(), bins.counts.end());
    Axis y = CountAxis(most, "Sheets");
    Box area{left_ + 45, y_ - 16 - height, width_ - 55, height};
    Chart chart(*c_, area, x, y);
    // The shading goes in first, as later drawing covers earlier: the axes, bars and marker lines
    // then stay visible on top of it.
    if (s_.sd) chart.Region(*s_.mean - *s_.sd, *s_.mean + *s_.sd, y.min, y.max, kSpreadFill);
    chart.Axes(kSmall, false);
    for (std::size_t i = 0; i < bins.counts.size(); ++i) {
      double from = static_cast<double>(bins.first) + w * static_cast<double>(i) - 0.5;
      if (bins.counts[i] > 0) chart.Bar(from + 0.1 * w, from + 0.9 * w, bins.counts[i], kBarFill);
    }
    chart.Marker(*s_.mean, 1.4, 0, "mean", kSmall);
    if (s_.sd && *s_.sd > 0) {
      // The labels of the spread's lines only where they do not run into the mean's.
      bool room = chart.X(*s_.mean + *s_.sd) - chart.X(*s_.mean) > 28;
      chart.Marker(*s_.mean - *s_.sd, 0.8, 3, room ? "-1 SD" : "", kSmall);
      chart.Marker(*s_.mean + *s_.sd, 0.8, 3, room ? "+1 SD" : "", kSmall);
    }
    // The cursor is set from the chart's bottom edge, leaving three lines of small type for the
    // tick labels and the axis title.
    y_ = area.y - 3 * kSmall - 6;
    std::string legend = "Bars: graded sheets by score, from 0 (or the lowest score) to the maximum score. "
                         "Solid line: the mean, " + Fixed(s_.mean, 2) + ".";
    // Three cases: a spread above 0 is described with its limits, a spread of 0 means equal
    // scores, and no spread at all means a single sheet, since the case of no sheets has returned
    // above.
    if (s_.sd && *s_.sd > 0)
      legend += " Dashed lines and shading: one standard deviation either side, " +
                Fixed(*s_.mean - *s_.sd, 2) + " to " + Fixed(*s_.mean + *s_.sd, 2) + ".";
    else if (s_.sd)
      legend += " Every graded sheet has the same score: there is no spread to show.";
    else
      legend += " One sheet has no spread to show.";
    Paragraph(legend, kSmall);
  }

  // ---- 3. Item map -----------------------------------------------------------------
  void ItemMapSection() {
    Heading("3  Item map");
    Paragraph("Every question judged by the item table, placed by its per cent right (across: "
              "easy to the right) and its discrimination (up: the top 27 per cent's per cent "
              "right less the bottom 27 per cent's). The shaded regions are where the item "
              "table's verdict is not OK; questions there are the ones to look at.",
              kSmall);
    // The plot is square unless that would take more than half the page's height. On A4 the width
    // allows 440.276 points and half the page is 420.945, so the latter is used.
    const double height = std::min(width_ - 55, size_.height * 0.5);
    Room(height + 90);
    Axis x{0, 100, RoundTicks(0, 100, 10), "Per cent right", 0};
    Axis y{-100, 100, RoundTicks(-100, 100, 10), "Discrimination", 0};
    Box area{left_ + 45, y_ - 10 - height, width_ - 55, height};
    Chart chart(*c_, area, x, y);
    // Discriminations are whole numbers, so each region is widened by half a unit up and down. A
    // region ending at 15 is shaded to 15.5, which puts a point at 15 inside it and one at 16
    // outside.
    for (const VerdictBox& b : VerdictBoxes(1000))
      if (b.verdict != Verdict::Ok)
        chart.Region(100 * b.p0, 100 * b.p1, b.d0 - 0.5, b.d1 + 0.5, RegionFill(b.verdict));
    // Drawn after the regions so that the shading does not hide the lines, and before the points
    // so that these lie on top.
    chart.Axes(kSmall, true);
    c_->Line(area.x, chart.Y(0), area.right(), chart.Y(0), 0.6, Grey(0.3));

    // Questions at the same place share one point and one label.
    std::map<std::pair<long, int>, std::vector<int>> places;
    std::vector<int> off_map;
    for (const ItemRow& it : g_.items) {
      if (!it.p || it.verdict.empty()) {
        off_map.push_back(it.question);
        continue;
      }
      places[{std::lround(*it.p * 10000), std::clamp(it.discrimination, -100, 100)}].push_back(
          it.question);
    }
    // All points are entered before the first label is placed, so an early label cannot settle on
    // a point that is drawn later.
    std::vector<Box> taken;
    for (const auto& [at, questions] : places) {
      double px = chart.X(static_cast<double>(at.first) / 100), py = chart.Y(at.second);
      taken.push_back({px - 2.5, py - 2.5, 5, 5});
    }
    for (const auto& [at, questions] : places) {
      double px = chart.X(static_cast<double>(at.first) / 100), py = chart.Y(at.second);
      c_->Dot(px, py, 2.2);
      std::string label;
      for (int q : questions) {
        if (!label.empty()) label += ',';
        label += std::to_string(q);
      }
      PlaceLabel(label, px, py, area, taken);
    }
    y_ = area.y - 3 * kSmall - 8;
    Legend();
    if (!off_map.empty())
      Paragraph("Not on the map (no verdict: invalid questions, key 6): question" +
                    std::string(off_map.size() == 1 ? " " : "s ") + ListOf(off_map) + ".",
                kSmall);
  }

  // A label beside its point where it covers no other label or point, trying the right,
  // the left, above and below in turn; on the right when every place is taken.
  void PlaceLabel(const std::string& label, double px, double py, const Box& area,
                  std::vector<Box>& taken) {
    const double w = c_->TextWidth(label, kTiny), h = kTiny;
    // After the four places beside the point come the four diagonal ones. Each pair is the lower
    // left corner of the label's box.
    const std::pair<double, double> tries[] = {
        {px + 4, py - h / 2 + 0.5}, {px - 4 - w, py - h / 2 + 0.5}, {px - w / 2, py + 4},
        {px - w / 2, py - 4 - h},   {px + 4, py + 3},                {px + 4, py - 3 - h},
        {px - 4 - w, py + 3},       {px - 4 - w, py - 3 - h}};
    Box chosen{tries[0].first, tries[0].second, w, h};
    // The first place wins that lies wholly inside the plot and overlaps nothing taken. If none
    // does, `chosen` keeps the first place, even where it overlaps or leaves the plot.
    for (auto [x, y] : tries) {
      Box b{x, y, w, h};
      bool inside = b.x >= area.x && b.right() <= area.right() && b.y >= area.y && b.top() <= area.top();
      bool free = std::none_of(taken.begin(), taken.end(), [&](const Box& t) { return t.overlaps(b); });
      if (inside && free) {
        chosen = b;
        break;
      }
    }
    // The label's own box is entered as well, so that the labels after it avoid it.
    taken.push_back(chosen);
    c_->Text(chosen.x, chosen.y + 0.15 * h, label, kTiny);
  }

  void Legend() {
    Room(kSmall * 2);
    double x = left_;
    for (Verdict v : {Verdict::CheckAnswer, Verdict::TooHard, Verdict::TooEasy, Verdict::Ok}) {
      Fill f = RegionFill(v);
      // The frame makes the sample for OK visible, as its fill is white on white paper.
      f.frame = true;
      c_->Rect({x, y_ - kSmall - 1.5, 18, kSmall + 2}, f);
      std::string text = VerdictText(v);
      c_->Text(x + 22, y_ - kSmall, text, kSmall);
      x += 22 + c_->TextWidth(text, kSmall) + 18;
    }
    y_ -= kSmall * 2.2;
    // These limits are plain text, not taken from the verdict rule, so a change to the rule needs
    // a change here.
    Paragraph("CHECK ANSWER: discrimination at or below 15 (less above 73 per cent right, 0 at "
              "100). TOO HARD?: up to 30 per cent right, discrimination up to 20. TOO EASY?: "
              "from 85 per cent right, discrimination up to 20.",
              kSmall);
  }

  // ---- 4. Questions ----------------------------------------------------------------
  struct Columns {
    double q, key, right, disc, pbis, alpha, verdict, all, top, bars_width;
  };

  Columns QuestionColumns() const {
    Columns c{};
    c.q = left_ + 14;  // right ends of the numbers
    c.key = left_ + 22;
    c.right = left_ + 94;
    c.disc = left_ + 126;
    c.pbis = left_ + 164;
    c.alpha = left_ + 210;
    c.verdict = left_ + 220;
    // The two groups of bars share what is left beyond 290 points, with a gap of 12 between them.
    // On A4 that is (545.276 - 340) / 2 - 6 = 96.638 points each, and the second group ends
    // exactly at the right margin.
    c.bars_width = (right_ - (left_ + 290)) / 2 - 6;
    c.all = left_ + 290;
    c.top = c.all + c.bars_width + 12;
    return c;
  }

  static constexpr int kBars = kAnswerCodes + 1;  // answers 0 to 5 and "?"

  void QuestionsHeader(const Columns& col) {
    Room(3 * kSmall + 8);
    const double y = y_ - kSmall;
    c_->Text(col.q, y, "Q", kSmall, Align::kRight, true);
    c_->Text(col.key, y, "Key", kSmall, Align::kLeft, true);
    c_->Text(col.right, y, "% right", kSmall, Align::kRight, true);
    c_->Text(col.disc, y, "Disc.", kSmall, Align::kRight, true);
    c_->Text(col.pbis, y, "Pt-bis.", kSmall, Align::kRight, true);
    c_->Text(col.alpha, y, "Alpha w/o", kSmall, Align::kRight, true);
    c_->Text(col.verdict, y, "Verdict", kSmall, Align::kLeft, true);
    c_->Text(col.all + col.bars_width / 2, y, "All students", kSmall, Align::kCentre, true);
    c_->Text(col.top + col.bars_width / 2, y, "Top 27%", kSmall, Align::kCentre, true);
    // The labels stand in the same order and the same slots as the bars of AnswerBars, with "?"
    // last; the two must be changed together.
    const char* labels[kBars] = {"0", "1", "2", "3", "4", "5", "?"};
    for (double from : {col.all, col.top})
      for (int b = 0; b < kBars; ++b)
        c_->Text(from + (b + 0.5) * col.bars_width / kBars, y - kSmall - 1, labels[b], kTiny,
                 Align::kCentre);
    y_ -= 2 * kSmall + 6;
    c_->Line(left_, y_, right_, y_, 0.5);
  }

  // The answers chosen as bars of the share of `of` sheets, the key's dark.
  void AnswerBars(const ItemRow& it, double from, double width, double bottom, double height,
                  const std::array<int, kAnswerCodes>& counts, int of) {
    int sum = 0;
    for (int n : counts) sum += n;
    c_->Line(from, bottom, from + width, bottom, 0.4);
    // Returning here also keeps the division by `of` below from meeting a zero.
    if (of <= 0) {
      c_->Text(from + width / 2, bottom + 3, "no sheet carried it", kTiny, Align::kCentre, false,
               Grey(0.35));
      return;
    }
    const double slot = width / kBars;
    for (int b = 0; b < kBars; ++b) {
      // The last slot has no count of its own and gets the sheets left over: of 30 sheets with 28
      // answers counted, 2 go to "?". A sum above `of` gives 0, not a negative bar.
      int n = b < kAnswerCodes ? counts[static_cast<std::size_t>(b)] : std::max(0, of - sum);
      if (n <= 0) continue;
      // Keys 6 and 7 are not answers, so for those questions no bar is drawn dark. With a second
      // accepted answer two bars are.
      bool key = it.key <= 5 && (b == it.key || (it.second && b == *it.second));
      // The height is a share of the sheets, not of the tallest bar: 10 of 40 sheets fill a
      // quarter of the 15 points. This keeps the two groups comparable though their numbers of
      // sheets differ.
      double h = std::min(1.0, static_cast<double>(n) / of) * height;
      c_->Rect({from + b * slot + 0.15 * slot, bottom, 0.7 * slot, h}, key ? kKeyFill : kOtherAnswerFill);
    }
  }

  void QuestionLine(const ItemRow& it, const Columns& col) {
    const double row = 21;
    // Makes the same test as Room but does it here, because a new page also needs the column
    // titles again, and Room does not tell its caller that it changed the page.
    if (y_ - row < kMargin + 12) {
      NewPage();
      QuestionsHeader(col);
    }
    const double y = y_ - row / 2 - 3;  // baseline of the line's text
    bool negative = it.point_biserial && *it.point_biserial < 0;
    bool doubtful = it.verdict != "OK" && !it.verdict.empty();
    c_->Text(col.q, y, std::to_string(it.question), kBody, Align::kRight, true);
    c_->Text(col.key, y, KeyText(it), kSmall);
    // A question that is not judged (an invalid one) has no per cent right or discrimination.
    const bool judged = !it.verdict.empty();
    c_->Text(col.right, y, judged ? std::to_string(it.percent_right) : "n/a", kBody, Align::kRight);
    c_->Text(col.disc, y, judged ? std::to_string(it.discrimination) : "n/a", kBody, Align::kRight);
    c_->Text(col.pbis, y, Fixed(it.point_biserial, 2), kBody, Align::kRight, negative);
    c_->Text(col.alpha, y, Fixed(it.alpha_if_deleted, 2), kBody, Align::kRight);
    c_->Text(col.verdict, y, it.verdict.empty() ? "not judged" : it.verdict, kSmall, Align::kLeft,
             doubtful);
    // Of the row's 21 points the tallest bar takes 15, with 3 left free above and below, so bars
    // do not touch the rules between questions.
    const double bottom = y_ - row + 3, height = row - 6;
    AnswerBars(it, col.all, col.bars_width, bottom, height, it.answers, it.graded);
    AnswerBars(it, col.top, col.bars_width, bottom, height, it.top, it.top_sheets);
    y_ -= row;
    c_->Line(left_, y_, right_, y_, 0.2, Grey(0.7));
  }

  void QuestionsSection() {
    Heading("4  Questions");
    Paragraph("One line per question: its key, the per cent of the class that answered right, "
              "the discrimination, the point-biserial (the correlation of the question's item "
              "score with the rest of the score, over the sheets that carried it), Cronbach's "
              "alpha without the question (n/a for one that alpha leaves out, not being on "
              "every version), the item table's verdict, and the share of the "
              "whole class and of the top 27 per cent that chose each answer (0 a blank, ? a "
              "multiple or unreadable mark; the key's bar is black). Questions judged TOO "
              "EASY?, TOO HARD? or CHECK ANSWER, or with a negative point-biserial, come first.",
              kSmall);
    y_ -= 4;
    const Columns col = QuestionColumns();
    // The order holds indices into the items. The split below relies on the questions to look at
    // filling its first questions_to_look_at places; both come from the same results and must
    // follow the same criterion.
    std::vector<std::size_t> order = ReportOrder(g_);
    const std::size_t first_other = static_cast<std::size_t>(s_.questions_to_look_at);
    // With none to look at, first_other is 0 and the loop would only print the title of the
    // others, so this case is stated here.
    if (first_other == 0 && !order.empty()) {
      c_->Text(left_, y_ - kBody, "To look at: none", kBody, Align::kLeft, true);
      y_ -= kBody + 6;
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
      // A group title is due at the start and where the second group begins. If every question is
      // one to look at, the index never reaches first_other and the second title is not printed.
      if (i == 0 || i == first_other) {
        bool look = i < first_other;
        std::size_t n = look ? first_other : order.size() - first_other;
        // Enough for the title, the column titles and two questions: 14 + 15.5 + 22 + 42 = 93.5
        // points for the second group. A title is thus not parted from its questions by a page
        // break.
        Room(kBody + 3 * kSmall + 60);
        y_ -= i == 0 ? 4 : 14;
        c_->Text(left_, y_ - kBody,
                 (look ? "To look at: " : "The others: ") +
                     Plural(static_cast<long>(n), "question", "questions"),
                 kBody, Align::kLeft, true);
        y_ -= kBody + 6;
        QuestionsHeader(col);
      }
      QuestionLine(g_.items[order[i]], col);
    }
    if (order.empty()) Paragraph("The item file lists no question.");
  }

  // ---- 5. Flagged pairs and sheets not graded --------------------------------------
  void Table(const std::vector<std::pair<std::string, double>>& columns,
             const std::vector<std::vector<std::string>>& rows) {
    // Columns as (title, width); a width below 0 is a number column, right-aligned.
    auto line = [&](const std::vector<std::string>& cells, bool bold) {
      Room(kSmall * 1.5);
      const double y = y_ - kSmall;
      double x = left_;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        double w = std::abs(columns[i].second);
        // Cells are cut to 4 points less than the column, which keeps neighbours apart. Each row
        // must have at least as many cells as there are columns, since they are fetched by the
        // column's index.
        std::string text = Fit(cells[i], w - 4, kSmall, bold);
        if (columns[i].second < 0)
          c_->Text(x + w - 4, y, text, kSmall, Align::kRight, bold);
        else
          c_->Text(x, y, text, kSmall, Align::kLeft, bold);
        x += w;
      }
      y_ -= kSmall * 1.5;
    };
    std::vector<std::string> titles;
    for (const auto& c : columns) titles.push_back(c.first);
    line(titles, true);
    for (const auto& r : rows) {
      // This has to be the same test as the one Room makes inside `line`. Were Room the first to
      // change the page, the rows would continue there without titles.
      if (y_ - kSmall * 1.5 < kMargin + 12) {
        NewPage();
        line(titles, true);
      }
      line(r, false);
    }
  }

  void PairsSection() {
    Heading("5  Flagged pairs and sheets not graded");
    if (s_.flagged_pairs == 0) {
      Paragraph("No pair of sheets was flagged by either check: no two sheets agreed on more "
                "marks, or on more wrong answers, than chance allows at 1 per cent over all "
                "pairs.");
    } else {
      Paragraph("Pairs of sheets that agree more often than chance allows at 1 per cent over "
                "all pairs: on the marks as read (same marks), or on the same wrong answers to "
                "questions both answered (same wrong answers). Agreed: the count; needed: the "
                "count at which a pair is flagged; of: the questions compared.",
                kSmall);
      y_ -= 2;
      const double u = width_ / 100;  // the table's widths in hundredths of the page
      std::vector<std::vector<std::string>> rows;
      for (const PairRow& p : g_.pairs)
        rows.push_back({p.check, Number(p.first.record), p.first.student, p.first.name,
                        Number(p.second.record), p.second.student, p.second.name,
                        Number(p.count), Number(p.threshold), Number(p.compared)});
      // The widths add up to 100 hundredths without their signs, so the table fills the page's
      // width exactly; widening one column means narrowing another.
      Table({{"Check", 17 * u}, {"Rec.", -5.5 * u}, {"Student", 12 * u}, {"Name", 15 * u},
             {"Rec.", -5.5 * u}, {"Student", 12 * u}, {"Name", 15 * u}, {"Agreed", -6.5 * u},
             {"Needed", -6.5 * u}, {"Of", -5 * u}},
            rows);
      // The list read from the file is capped while the count is not: with 620 flagged pairs, 500
      // are listed and this line says so.
      if (s_.flagged_pairs > static_cast<long>(g_.pairs.size()))
        Paragraph("The first " + Number(static_cast<long>(g_.pairs.size())) + " of the " +
                      Number(s_.flagged_pairs) + " flagged pairs are listed; " +
                      PairsFile(g_.name) + " holds them all.",
                  kSmall);
    }
    y_ -= 8;
    std::vector<std::vector<std::string>> ungraded;
    // A missing score marks a sheet as not graded, not the wording of its status, so a sheet with
    // a score of 0 is not listed here.
    for (const SheetRow& s : g_.sheets)
      if (!s.score)
        ungraded.push_back({s.student, s.name, s.section_code, s.section_number, s.exam_code,
                            Number(s.exam_number), "", s.status});
    if (ungraded.empty()) {
      Paragraph("Every sheet read was graded.");
      return;
    }
    Paragraph("Sheets that could not be graded, in the order of the grade list. Code not "
              "produced: the exam code names no version that was printed (or cannot be read); "
              "same code: another sheet carries the same exam code, and neither is graded.",
              kSmall);
    y_ -= 2;
    const double u = width_ / 100;
    // The empty column of 3 hundredths separates the right-aligned exam number from the
    // left-aligned reason; the empty cell in each row above belongs to it.
    Table({{"Student", 16 * u}, {"Name", 22 * u}, {"Section", -10 * u}, {"Number", -9 * u},
           {"Exam code", -12 * u}, {"Exam number", -13 * u}, {"", 3 * u}, {"Why", 15 * u}},
          ungraded);
  }

  void Footers() {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      // Each page gets a fresh canvas, as c_ serves only the newest one. The line sits 25 points
      // above the page's edge, below the limit that Room keeps, so it does not meet the text.
      Canvas c(pages_[i], regular_, bold_);
      c.Text(size_.width / 2, kMargin / 2,
             g_.name + " results report - page " + std::to_string(i + 1) + " of " +
                 std::to_string(pages_.size()),
             kTiny + 0.5, Align::kCentre, false, Grey(0.3));
    }
  }

  HPDF_Doc doc_;
  PaperSize size_;
  const GradingResults& g_;
  Summary s_;
  HPDF_Font regular_ = nullptr, bold_ = nullptr;
  std::vector<HPDF_Page> pages_;
  std::unique_ptr<Canvas> c_;
  double y_ = 0;  // the top of the page's free space
  double left_ = 0, right_ = 0, width_ = 0;
};

}  // namespace

// Returns false with `error` set when the document cannot be created, and otherwise passes on the
// result of saving. `pages` is set before the save, so it holds a count even if the save then
// fails.
bool RenderReport(const GradingResults& g, Paper paper, std::string& pdf, int& pages,
                  std::string& error) {
  pdf_output::Document doc = pdf_output::NewDocument("mcexam-report", "Results report: " + g.name);
  if (!doc) {
    error = "THE PDF LIBRARY COULD NOT START";
    return false;
  }
  // Only borrowed: `doc` keeps the document until the function returns, so it must stay in scope
  // through both the drawing and the save.
  HPDF_Doc d = doc.get();
  pages = Writer(d, paper, g).Write();
  return pdf_output::SaveToMemory(d, pdf, error);
}

}  // namespace mcexam::report
