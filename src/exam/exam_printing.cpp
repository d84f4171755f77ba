// Exam printing.
//
// Every copy starts a page with its exam code (banks of at most three questions let a
// version follow the one before on the same page), prints the exam header, five empty
// lines and the questions, each question's cards line for line and its options reflowed
// as a paragraph, and ends with its answer key. A question that would not fit on the rest
// of the page by a rough estimate starts a new page.
//
// The printed lines of the exam header, of each question's text and of each question's
// options in each of their orders are formatted the first time they are printed and kept
// for the other versions of the same call; the page breaks between them are decided as
// they are printed.
#include "exam/exam_printing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "exam/answer_keys.h"
#include "exam/question_bank.h"
#include "exam/text_printer.h"
#include "records/records.h"
#include "tables/units.h"
#include "versions/exam_codes.h"
#include "versions/version_order.h"

namespace mcexam {

namespace {

constexpr int kOutput = 2000;
constexpr int kLine = 80;

// Page geometry, in the lines NLINE counts.
// Every page begins with the code line and an empty line.
constexpr int kHeaderLines = 2;
// A question whose estimated length would reach this line starts a new page.
constexpr int kPageLines = 62;
// A version of a bank of at most kSharedPageQuestions questions shares the page with the
// version before when that one ended by line kSharedPageLastLine.
constexpr int kSharedPageQuestions = 3;
constexpr int kSharedPageLastLine = 38;
// A version sharing a page begins after kSharedPageSpan - 2 x NLINE empty lines, NLINE
// being the lines the version before it took: when both are as long, the second ends
// around line 78 of the sheet.
constexpr int kSharedPageSpan = 78;
// The notice box of the master copy starts a new page unless kNoticeRoom more lines stay
// below this line.
constexpr int kNoticePageEnd = 81;
constexpr int kNoticeRoom = 7;
// Empty lines between the exam header and the first question.
constexpr int kLinesBeforeQuestions = 5;
// The line count after a question wraps around once it reaches this many lines.
constexpr int kLineCountWrap = 83;

constexpr char EJECT = '\f';
constexpr std::string_view NAL[kOptions] = {"(1) ", "(2) ", "(3) ", "(4) ", "(5) "};

constexpr std::string_view DOLLAR =
    "$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$";
constexpr std::string_view kNotice1 =
    "$  THE CORRECT ANSWER IS INDICATED AFTER EACH QUESTION NUMBER:  A 0 MEANS THAT $";
constexpr std::string_view kNotice2 =
    "$  NONE OF THE ANSWERS IS CORRECT; A 6 MEANS THE QUESTION IS INVALID.          $";

// The layout "(80A1)" with no values: a record without characters, written as such.
void EmptyLine(Records& io) { io.write_record(unit::kListing, std::string_view()); }

// A new page: the form feed, the code line and an empty line.
void NewPage(Run& run) {
  static const Layout& kPage = layout("(A1,/,9X,I5,60X,I5,/)");
  run.tab.NLINE = kHeaderLines;
  run.rec.write(unit::kListing, kPage, EJECT, run.tab.ICODE, run.tab.ICODE);
}

// The orders of five options numbered 0 to 119 in lexicographic order, found by their
// first four options (three bits each, the fifth being the one left); kNoOrder for four
// options that do not begin an order.
constexpr std::uint8_t kNoOrder = 255;
constexpr std::array<std::uint8_t, 4096> kOrderRanks = [] {
  std::array<std::uint8_t, 4096> ranks{};
  ranks.fill(kNoOrder);
  std::uint8_t rank = 0;
  for (int a = 1; a <= 5; ++a)
    for (int b = 1; b <= 5; ++b)
      for (int c = 1; c <= 5; ++c)
        for (int d = 1; d <= 5; ++d) {
          if (a == b || a == c || a == d || b == c || b == d || c == d) continue;
          ranks[static_cast<std::size_t>(((a * 8 + b) * 8 + c) * 8 + d)] = rank++;
        }
  return ranks;
}();

// The number 0..119 of the order AV(1..5, q); -1 when it is not an order of 1 to 5.
int OrderRank(const ExamVersion& ver, int q) {
  int a[kOptions];
  for (int k = 1; k <= kOptions; ++k) {
    a[k - 1] = ver.AV(k, q);
    if (a[k - 1] < 1 || a[k - 1] > kOptions) return -1;
  }
  int rank = kOrderRanks[static_cast<std::size_t>(((a[0] * 8 + a[1]) * 8 + a[2]) * 8 + a[3])];
  if (rank == kNoOrder || a[4] != 15 - a[0] - a[1] - a[2] - a[3]) return -1;
  return rank;
}

// The printed lines of the exam header and of the questions, formatted the first time they
// are printed and kept for the rest of one PrintExams call.
//
// Printing a kept block is the same as printing its text again. What PrintText writes and
// adds to NLINE depends only on the text, the number in front of it, JMODE, SGLSPC and the
// weight and right answers of question IQ; never on NLINE, to which it only adds. It prints
// its text one line of 80 at a time, each line on its own, with the number in front of the
// first line only; so the lines after the first print the same under any number. Within one
// PrintExams call the bank, the tables and the switches stay as they are. Hence the exam
// header depends on nothing that changes; a question's first line on its bank number q (IQ
// is q while it prints) and its exam number I, the lines after it on q alone; and its
// options, printed without a number, on the block LayOutOptions lays out, which is made
// from q's stored options in the order AV(.,q) and nothing else: one block for each of the
// 120 orders.
class PrintedBlocks {
 public:
  PrintedBlocks()
      : first_lines_(static_cast<std::size_t>(kMaxQuestions * kMaxQuestions)),
        later_lines_(static_cast<std::size_t>(kMaxQuestions)),
        options_(static_cast<std::size_t>(kMaxQuestions * kOrders)) {}

  // The cards before the first question.
  void PrintHeader(Run& run) {
    const ExamTables& t = run.tab;
    if (!header_) header_ = format_.Format(run, t.INPUT.view(), 1, t.QLOC(1, 1) - 1, 0, kept_);
    kept_.print(run, *header_);
  }

  // The text of bank question q (run.tab.IQ) as exam question I.
  void PrintQuestion(Run& run, int q, int I) {
    const ExamTables& t = run.tab;
    int J1 = t.QLOC(1, q), J2 = t.QLOC(2, q);
    if (!WithinTables(q, I)) {
      PrintText(run, t.INPUT.view(), J1, J2, I);
      return;
    }
    int first_end = std::min(J2, J1 + kLine - 1);
    Block& first = FirstLine(q, I);
    if (!first) first = format_.Format(run, t.INPUT.view(), J1, first_end, I, kept_);
    Block& later = LaterLines(q);
    if (!later) later = format_.Format(run, t.INPUT.view(), first_end + 1, J2, 0, kept_);
    kept_.print(run, *first);
    kept_.print(run, *later);
  }

  // The options of bank question q in the order of run.ver, laid out in OUTPUT when they
  // have not been printed in that order before (which ends the run when they do not fit).
  void PrintOptions(Run& run, int q, Table<char, kOutput>& OUTPUT) {
    int rank = WithinTables(q, 1) ? OrderRank(run.ver, q) : -1;
    if (rank < 0) {
      int used = LayOutOptions(run, q, OUTPUT);
      PrintText(run, OUTPUT.view(), 1, used, 0);
      return;
    }
    Block& block = Options(q, rank);
    if (!block) {
      int used = LayOutOptions(run, q, OUTPUT);
      block = format_.Format(run, OUTPUT.view(), 1, used, 0, kept_);
    }
    kept_.print(run, *block);
  }

 private:
  static constexpr int kOrders = 120;  // orders of five options
  using Block = std::optional<KeptRecords::Block>;

  // Whether bank question q as exam question I has its place in the tables of kept blocks
  // (always so for a version that MakeVersion made).
  static bool WithinTables(int q, int I) {
    return q >= 1 && q <= kMaxQuestions && I >= 1 && I <= kMaxQuestions;
  }
  Block& FirstLine(int q, int I) {
    return first_lines_[static_cast<std::size_t>((q - 1) * kMaxQuestions + (I - 1))];
  }
  Block& LaterLines(int q) { return later_lines_[static_cast<std::size_t>(q - 1)]; }
  Block& Options(int q, int rank) {
    return options_[static_cast<std::size_t>((q - 1) * kOrders + rank)];
  }

  TextFormatter format_;
  KeptRecords kept_;
  Block header_;
  std::vector<Block> first_lines_;  // by bank number, then exam number
  std::vector<Block> later_lines_;  // by bank number
  std::vector<Block> options_;      // by bank number, then OrderRank
};

}  // namespace

int LayOutOptions(Run& run, int q, Table<char, 2000>& OUTPUT) {
  const ExamTables& t = run.tab;
  // OUTPUT is blank line by line as the layout reaches it: nothing beyond the line being
  // filled is ever printed.
  static constexpr char kBlanks[kLine + 1] =
      "                                                                                ";
  auto blank_line = [&OUTPUT](int b) {
    if (b + kLine <= kOutput) std::memcpy(&OUTPUT(b + 1), kBlanks, kLine);
  };
  int b = 0;
  int c = 0;
  blank_line(0);
  auto too_long = [&] {
    PrintText(run, OUTPUT.view(), 1, b, 0);
    run.rec.write(unit::kListing,
                  "(' THE ANSWER TO THE ABOVE QUESTION EXCEEDS THE 2000 ','CHARACTER LIMIT')");
    run.rec.end_run(exit_status::kFailed);
  };
  auto new_line = [&] {
    b += kLine;
    c = 0;
    blank_line(b);
  };
  for (int K = 1; K <= kOptions; ++K) {
    if (K > 1 && t.LSFLAG(q) == 1) new_line();
    int o = run.ver.AV(K, q);
    int first = t.ALOC(1, o, q);
    int last = t.ALOC(2, o, q);
    int r = last - first + 1;
    // The first word (at least four characters, at most 20) stays on the label's line.
    int w = 4;
    int stop = std::min(last, first + 19);
    if (first + w <= stop) {
      std::span<const char> rest = t.INPUT.slice(first + w, stop);
      const void* blank = std::memchr(rest.data(), ' ', rest.size());
      w = blank ? w + static_cast<int>(static_cast<const char*>(blank) - rest.data())
                : stop - first + 1;
    }
    if (w > r) w = r;
    if (c + w + 4 >= kLine) new_line();
    if (c > 0) ++c;
    if (b + c + 4 > kOutput) too_long();
    for (int i = 1; i <= 4; ++i) OUTPUT(b + c + i) = NAL[K - 1][i - 1];
    c += 4;

    int from = first;  // the remainder of the text starts here
    int n = 0;
    // Takes a piece that fills the room, ended before a blank when one of the last 19
    // places allows it; otherwise a word is split.
    auto break_piece = [&](int room) {
      n = room;
      for (int tries = 1; tries <= 19; ++tries) {
        if (t.INPUT(from + n) == ' ') break;
        --n;
      }
    };
    if (c + r <= kLine) {
      n = r;
    } else {
      break_piece(kLine - c);
    }
    for (;;) {
      if (b + c + n > kOutput) too_long();
      if (n > 0) std::copy_n(t.INPUT.slice(from, from + n - 1).data(), n, &OUTPUT(b + c + 1));
      c += n;
      r -= n;
      from += n;
      if (r <= 0) break;
      new_line();
      if (r < kLine) {
        n = r;
      } else {
        break_piece(kLine);
      }
    }
  }
  return b + c;
}

void PrintExams(Run& run, int NV, int NQ) {
  ExamTables& t = run.tab;
  Records& io = run.rec;
  if (t.NCHAR == 0) LoadQuestionBank(run, NQ);

  int copies = NV >= 1 ? NV : 1;
  t.NLINE = 0;
  if (NV > 0) WriteKeyHeading(run.rec);
  Table<char, kOutput> OUTPUT;
  PrintedBlocks blocks;
  for (int IEX = 1; IEX <= copies; ++IEX) {
    MakeVersion(run.rng, run.tab, run.rec, run.ver, NQ, NV);
    int number = IEX;
    ExamCode(number, t.ICODE, 1);

    if (IEX > 1 && NQ <= kSharedPageQuestions && t.NLINE <= kSharedPageLastLine) {
      // A short version shares the page with the one before.
      int empty = kSharedPageSpan - 2 * t.NLINE;
      for (int i = 1; i <= empty; ++i) {
        EmptyLine(io);
        t.NLINE += 1;
      }
      io.write(unit::kListing, "(9X,I5,60X,I5)", t.ICODE, t.ICODE);
    } else {
      NewPage(run);
    }

    blocks.PrintHeader(run);

    if (t.JMODE == JobMode::GradingMaster) {
      if (t.NLINE + kNoticeRoom >= kNoticePageEnd) NewPage(run);
      Text<80> CAOUT1;
      PrintText(run, DOLLAR, 1, 80, 0);
      CAOUT1 = kNotice1;
      PrintText(run, CAOUT1.view(), 1, 80, 0);
      CAOUT1 = kNotice2;
      PrintText(run, CAOUT1.view(), 1, 80, 0);
      PrintText(run, DOLLAR, 1, 80, 0);
    }

    for (int i = 1; i <= kLinesBeforeQuestions; ++i) EmptyLine(io);
    t.NLINE += kLinesBeforeQuestions;

    int count = t.JMODE == JobMode::Exams ? t.NQE : NQ;
    for (int I = 1; I <= count; ++I) {
      int q = run.ver.QV(I);
      t.IQ = q;
      // About two printed lines for every card from the question's first card to the end
      // of its option 5 in the bank.
      float span = static_cast<float>(t.ALOC(2, 5, q) - t.QLOC(1, q));
      int e = static_cast<int>(span * 2.0f / 80.0f + 1.0f);
      if (t.NLINE + e >= kPageLines) NewPage(run);

      blocks.PrintQuestion(run, q, I);
      EmptyLine(io);
      t.NLINE += 1;

      blocks.PrintOptions(run, q, OUTPUT);

      t.NLINE += 2;
      if (t.NLINE >= kLineCountWrap) t.NLINE -= kLineCountWrap;
      EmptyLine(io);
    }
    EmptyLine(io);

    if (t.JMODE != JobMode::GradingMaster) WriteAnswerKey(run, IEX, NV, NQ);
  }
}

}  // namespace mcexam
