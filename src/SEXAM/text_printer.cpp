// The text line printer.
//
// A line is typeset in one pass over its positions. "**" raises the script that follows
// onto XLINE above the text line, "//" lowers it onto SLINE below; "**_" and "**->" put an
// overbar or an arrow over the character before the marker. A script runs to the first
// blank, sign or star outside parentheses (a leading sign or star belongs to it), or to a
// closing parenthesis at depth 0; its markers and text are blanked on the main line and
// the rest of the line closes up behind them, an ending star being dropped.
#include "SEXAM/text_printer.h"

#include <cstring>

#include "records/records.h"

namespace mcexam {

namespace {

constexpr int kWidth = 80;

bool EndsScript(char c) { return c == ' ' || c == '+' || c == '-' || c == '*'; }

// The first position k <= last at which a raise or lower marker begins, 0 when none. Lines
// without markers, the usual case, skip the script pass altogether.
int FirstMarker(const Text<kWidth>& line, int last) {
  const char* p = line.data();
  for (int k = 1; k <= last; ++k) {
    char c = p[k - 1];
    if ((c == '*' || c == '/') && p[k] == c) return k;
  }
  return 0;
}

// Typesets the scripts of RLINE, whose first n characters were copied from the text, into
// XLINE and SLINE (blanked first when the line has a marker). Sets the up and down flags.
void ScriptPass(Text<kWidth>& RLINE, Text<kWidth>& XLINE, Text<kWidth>& SLINE, int n, int& up,
                int& down) {
  // Positions past the line read as blanks (a bar test may look one past column 80).
  auto at = [&RLINE](int i) { return i >= 1 && i <= kWidth ? RLINE(i) : ' '; };
  up = 0;
  down = 0;
  // The bound is that of the line as copied, although the pass edits the line.
  int last = n - 2;
  int first = last >= 1 ? FirstMarker(RLINE, last) : 0;
  if (first == 0) return;
  XLINE = "";
  SLINE = "";
  int prev_bar = 0;
  for (int k = first; k <= last; ++k) {
    int bar = 0;
    Text<kWidth>* target;
    if (RLINE(k) == '*' && RLINE(k + 1) == '*') {
      target = &XLINE;
      up = 1;
      if (at(k + 2) == '_' || (at(k + 2) == '-' && at(k + 3) == '>')) bar = 1;
    } else if (RLINE(k) == '/' && RLINE(k + 1) == '/') {
      target = &SLINE;
      down = 1;
    } else {
      prev_bar = bar;
      continue;
    }
    int s = k + 2;
    int from = (RLINE(s) == '+' || RLINE(s) == '-' || RLINE(s) == '*') ? s + 1 : s;
    int L = 81;
    int depth = 0;
    for (int i = from; i <= n; ++i) {
      char c = RLINE(i);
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
      if (col >= 1) (*target)(col) = RLINE(s + m - 1);
    }
    for (int i = k; i <= k + len - 1 - shift; ++i) RLINE(i) = ' ';
    int w = L - k - len + shift;
    if (L != 81 && RLINE(L) == '*') {
      ++L;
      ++w;
    }
    char* r = RLINE.data();
    if (L <= kWidth) std::memmove(r + (L - w - 1), r + (L - 1), static_cast<std::size_t>(kWidth - L + 1));
    std::memset(r + (kWidth - w), ' ', static_cast<std::size_t>(w));
    prev_bar = bar;
  }
}

}  // namespace

void PrintText(Run& run, Span1<const char> TEXT, int J1, int J2, int NUM) {
  static const Layout& kPlain = layout("(5X,80A1)");
  static const Layout& kNumbered = layout("(1X,I3,'.',80A1)");
  static const Layout& kWeighted = layout("(1X,I3,'. WEIGHT ',F5.2)");
  static const Layout& kMasterWeight = layout("('     WEIGHT=',F7.3)");
  static const Layout& kMaster = layout("(1X,I3,'/',I1,80A1)");
  static const Layout& kMasterSecond = layout("(1X,I3,'/',I1,1X,I1,80A1)");

  ExamTables& t = run.tab;
  Records& io = run.rec;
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

    t.NLINE += 1 + up + down;
    if (up) io.write(12, kPlain, chars(XLINE));

    if (!first_line || NUM == 0) {
      io.write(12, kPlain, chars(RLINE));
    } else if (t.JMODE == 1) {
      int q = t.IQ;
      if (t.WT(q) != 1.0f) io.write(12, kMasterWeight, t.WT(q));
      if (t.DRANS(q) != -1) {
        io.write(12, kMasterSecond, NUM, t.RANS(q), t.DRANS(q), chars(RLINE));
      } else {
        io.write(12, kMaster, NUM, t.RANS(q), chars(RLINE));
      }
    } else if (t.JMODE == -10) {
      io.write(12, kNumbered, NUM, chars(RLINE));
    } else {
      int q = t.IQ;
      if (t.WT(q) == 1.0f) {
        io.write(12, kNumbered, NUM, chars(RLINE));
      } else {
        io.write(12, kWeighted, NUM, t.WT(q));
        io.write(12, kPlain, chars(RLINE));
        t.NLINE += 1;
      }
    }

    if (down) io.write(12, kPlain, chars(SLINE));
    if (t.SGLSPC != 'Y') {
      t.NLINE += 1;
      io.write(12, kPlain);
    }
    first_line = false;
  }
}

}  // namespace mcexam
