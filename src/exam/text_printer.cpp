// The text line printer.
//
// A line is typeset in one pass over its positions. "**" raises the script that follows
// onto XLINE above the text line, "//" lowers it onto SLINE below; "**_" and "**->" put an
// overbar or an arrow over the character before the marker. A script runs to the first
// blank, sign or star outside parentheses (a leading sign or star belongs to it), or to a
// closing parenthesis at depth 0; its markers and text are blanked on the main line and
// the rest of the line closes up behind them, an ending star being dropped.
//
// PrintText and the formatter share one routine that writes each record through a given
// writer: onto the listing, or into memory to be kept.
#include "exam/text_printer.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "records/records.h"
#include "tables/units.h"

namespace mcexam {

namespace {

constexpr int kWidth = 80;

bool EndsScript(char c) { return c == ' ' || c == '+' || c == '-' || c == '*'; }

// The first position k, from <= k <= last (last <= 78), at which a raise or lower marker
// begins, 0 when there is none.
int NextMarker(const Text<kWidth>& line, int from, int last) {
  const char* p = line.data();
#if defined(__SSE2__)
  // Sixteen positions at a time. A step near the end of the line is moved back so that the
  // characters it reads lie within the 80 columns; positions outside from..last are masked.
  constexpr int kLastBase = kWidth - 16;  // columns base .. base + 16 are read
  const __m128i star = _mm_set1_epi8('*');
  const __m128i slash = _mm_set1_epi8('/');
  for (int k = from; k <= last; k += 16) {
    int base = k < kLastBase ? k : kLastBase;
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + (base - 1)));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + base));
    __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(a, b),
                                _mm_or_si128(_mm_cmpeq_epi8(a, star), _mm_cmpeq_epi8(a, slash)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    mask &= 0xFFFFu << (k - base);
    if (last - base < 15) mask &= (2u << (last - base)) - 1;
    if (mask != 0) return base + std::countr_zero(mask);
  }
  return 0;
#else
  for (int k = from; k <= last; ++k) {
    char c = p[k - 1];
    if ((c == '*' || c == '/') && p[k] == c) return k;
  }
  return 0;
#endif
}

// Typesets the scripts of RLINE, whose first n characters were copied from the text, into
// XLINE and SLINE (blanked first when the line has a marker). Sets the up and down flags.
void ScriptPass(Text<kWidth>& RLINE, Text<kWidth>& XLINE, Text<kWidth>& SLINE, int n, int& up,
                int& down) {
  // Column i of RLINE; every column the pass looks at is within 1..80 by the bounds below.
  char* r = RLINE.data();
  auto R = [r](int i) -> char& { return r[i - 1]; };
  // Positions past the line read as blanks (a bar test may look one past column 80).
  auto at = [&R](int i) { return i >= 1 && i <= kWidth ? R(i) : ' '; };
  up = 0;
  down = 0;
  // The bound is that of the line as copied, although the pass edits the line.
  int last = n - 2;
  // Lines without markers, the usual case, skip the pass altogether.
  int first = NextMarker(RLINE, 1, last);
  if (first == 0) return;
  XLINE = "";
  SLINE = "";
  int prev_bar = 0;
  for (int k = first; k <= last; ++k) {
    int bar = 0;
    char* target;
    if (R(k) == '*' && R(k + 1) == '*') {
      target = XLINE.data();
      up = 1;
      if (at(k + 2) == '_' || (at(k + 2) == '-' && at(k + 3) == '>')) bar = 1;
    } else if (R(k) == '/' && R(k + 1) == '/') {
      target = SLINE.data();
      down = 1;
    } else {
      // No script here, nor up to the next marker: the previous bar flag is clear there.
      prev_bar = 0;
      int next = NextMarker(RLINE, k + 1, last);
      if (next == 0) break;
      k = next - 1;
      continue;
    }
    int s = k + 2;
    int from = (R(s) == '+' || R(s) == '-' || R(s) == '*') ? s + 1 : s;
    int L = 81;
    int depth = 0;
    for (int i = from; i <= n; ++i) {
      char c = R(i);
      if ((depth == 0 && EndsScript(c)) || (c == ')' && depth == 0)) {
        L = i;
        break;
      }
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        --depth;
      }
    }
    int len = L - s;
    if (len < 1) len = 1;
    int shift = bar + prev_bar;
    // A plain script starts under or over the first marker character, an overbar or arrow
    // one column further left. A bar at the very start of the line would begin left of
    // column 1; what falls outside the line is left out.
    for (int m = 1; m <= len; ++m) {
      int col = s + m - 3 - shift;
      if (col >= 1) target[col - 1] = R(s + m - 1);
    }
    for (int i = k; i <= k + len - 1 - shift; ++i) R(i) = ' ';
    int w = L - k - len + shift;
    if (L != 81 && R(L) == '*') {
      ++L;
      ++w;
    }
    if (L <= kWidth)
      std::memmove(r + (L - w - 1), r + (L - 1), static_cast<std::size_t>(kWidth - L + 1));
    std::memset(r + (kWidth - w), ' ', static_cast<std::size_t>(w));
    prev_bar = bar;
  }
}

// The line printer itself. `write(layout, items...)` writes one record; `NLINE` is the line
// count the printed lines are added to. Nothing here reads NLINE or depends on anything but
// TEXT(J1..J2), NUM, JMODE, SGLSPC and, for a numbered line, the weight and right answers
// of question IQ.
template <class Write>
void PrintLines(const ExamTables& t, Span1<const char> TEXT, int J1, int J2, int NUM, int& NLINE,
                Write&& write) {
  static const Layout& kPlain = layout("(5X,80A1)");
  static const Layout& kNumbered = layout("(1X,I3,'.',80A1)");
  static const Layout& kWeighted = layout("(1X,I3,'. WEIGHT ',F5.2)");
  static const Layout& kMasterWeight = layout("('     WEIGHT=',F7.3)");
  static const Layout& kMaster = layout("(1X,I3,'/',I1,80A1)");
  static const Layout& kMasterSecond = layout("(1X,I3,'/',I1,1X,I1,80A1)");

  if (J2 < J1) return;
  const char* text = TEXT.slice(J1, J2).data();
  Text<kWidth> RLINE, XLINE, SLINE;
  bool first_line = true;
  for (int start = J1; start <= J2; start += kWidth) {
    int n = J2 - start + 1;
    if (n > kWidth) n = kWidth;
    RLINE = std::string_view(text + (start - J1), static_cast<std::size_t>(n));
    int up = 0;
    int down = 0;
    ScriptPass(RLINE, XLINE, SLINE, n, up, down);

    NLINE += 1 + up + down;
    if (up) write(kPlain, chars(XLINE));

    if (!first_line || NUM == 0) {
      write(kPlain, chars(RLINE));
    } else if (t.JMODE == JobMode::GradingMaster) {
      int q = t.IQ;
      if (t.WT(q) != 1.0f) write(kMasterWeight, t.WT(q));
      if (t.DRANS(q) != -1) {
        write(kMasterSecond, NUM, t.RANS(q), t.DRANS(q), chars(RLINE));
      } else {
        write(kMaster, NUM, t.RANS(q), chars(RLINE));
      }
    } else if (t.JMODE == JobMode::DeckListing) {
      write(kNumbered, NUM, chars(RLINE));
    } else {
      int q = t.IQ;
      if (t.WT(q) == 1.0f) {
        write(kNumbered, NUM, chars(RLINE));
      } else {
        write(kWeighted, NUM, t.WT(q));
        write(kPlain, chars(RLINE));
        NLINE += 1;
      }
    }

    if (down) write(kPlain, chars(SLINE));
    if (t.SGLSPC != 'Y') {
      NLINE += 1;
      write(kPlain);
    }
    first_line = false;
  }
}

}  // namespace

void PrintText(Run& run, Span1<const char> TEXT, int J1, int J2, int NUM) {
  Records& io = run.rec;
  PrintLines(
      run.tab, TEXT, J1, J2, NUM, run.tab.NLINE,
      [&io](const Layout& lay, const auto&... items) { io.write(unit::kListing, lay, items...); });
}

void KeptRecords::append(std::string_view record) {
  auto [it, added] = kept_.try_emplace(std::string(record));
  if (added) {
    it->second = {static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(record.size())};
    text_.append(record);
  }
  order_.push_back(it->second);
}

std::uint32_t KeptRecords::bytes(std::uint32_t i, std::uint32_t n) const {
  std::uint32_t total = 0;
  for (std::uint32_t k = i; k < i + n; ++k) total += order_[k].size + 2;
  return total;
}

void KeptRecords::print(Run& run, const Block& b) const {
  run.rec.write_pieces(unit::kListing, text_,
                       std::span<const Records::Piece>(order_).subspan(b.first, b.count),
                       b.bytes ? b.bytes : bytes(b.first, b.count));
  run.tab.NLINE += b.lines;
}

KeptRecords::Block TextFormatter::Format(const Run& run, Span1<const char> TEXT, int J1, int J2,
                                         int NUM, KeptRecords& kept) {
  KeptRecords::Block b;
  b.first = kept.size();
  PrintLines(run.tab, TEXT, J1, J2, NUM, b.lines,
             [this, &kept](const Layout& lay, const auto&... items) {
               text_.clear();
               ends_.clear();
               FormatRecords(text_, ends_, lay, items...);
               std::size_t from = 0;
               for (std::size_t end : ends_) {
                 kept.append(std::string_view(text_).substr(from, end - from));
                 from = end;
               }
             });
  b.count = kept.size() - b.first;
  b.bytes = kept.bytes(b.first, b.count);
  return b;
}

}  // namespace mcexam
