// A listing as a printer would put it on paper: its records, read from the file, and its
// lines placed on pages by the carriage-control character in column 1.
#pragma once

#include <string_view>
#include <vector>

namespace mcexam::pdf {

// The records of a listing file: a line feed ends a record and a carriage return just
// before it is not part of it; a last line without a line feed is a record too; a
// control-Z ends the file. The views point into `file`.
std::vector<std::string_view> SplitRecords(std::string_view file);

// Whether a byte of the listing prints as a blank: the blank itself and the control
// characters, which a printer does not show.
inline bool PrintsBlank(unsigned char c) { return c <= ' ' || c == 127; }

// A line with visible text, at its line number (1 at the top) on its page. The text is the
// record from column 2 on, trailing blanks removed.
struct PlacedLine {
  int line = 0;
  std::string_view text;
};

struct Page {
  std::vector<PlacedLine> lines;
  int used = 0;           // lines taken from the top, blank ones included
  bool overflow = false;  // begun because the page before was full
};

struct PageLayout {
  std::vector<Page> pages;  // never empty: an empty listing gives one empty page
  int widest = 0;           // most columns any line prints
  int longest = 0;          // most lines down to the last visible one on any page
};

// No limit on the lines of a page: each page is as long as the listing makes it.
inline constexpr int kUnlimitedLines = 0;

// Places the records on pages of at most `lines_per_page` lines (kUnlimitedLines for no
// limit). Column 1 is the carriage control and is not printed: "1" starts a new page, "0"
// leaves one blank line before the line, anything else is single spacing. A form feed in
// column 1 starts a new page like "1", and a record holding nothing but the form feed
// prints no line. A new page is started only when the current one holds a line already,
// so a form feed followed by a "1" line, or a listing that opens with either, gives one
// page break and never an empty page. A line that does not fit (with its blank line, for
// "0") goes to a new page; blank lines are not carried over to the top of such a page.
PageLayout LayOutPages(const std::vector<std::string_view>& records, int lines_per_page);

}  // namespace mcexam::pdf
