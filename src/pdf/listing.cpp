// Records of a listing file and their placement on pages by carriage control.
#include "pdf/listing.h"

#include <algorithm>

namespace mcexam::pdf {

// Cuts a listing into records and places them on pages in a single pass. LayOutPages splits each
// record into control character and text and hands them to a Placer, which works on the last page
// of its layout: that page's used count decides where a line goes and when a page is full. No text
// is copied, so the file's buffer must outlive the records and the layout.
std::vector<std::string_view> SplitRecords(std::string_view file) {
  if (std::size_t z = file.find('\x1a'); z != std::string_view::npos) file = file.substr(0, z);
  std::vector<std::string_view> records;
  std::size_t i = 0;
  while (i < file.size()) {
    std::size_t nl = file.find('\n', i);
    std::size_t end = nl == std::string_view::npos ? file.size() : nl;
    std::string_view r = file.substr(i, end - i);
    if (nl != std::string_view::npos && !r.empty() && r.back() == '\r') r.remove_suffix(1);
    records.push_back(r);
    i = nl == std::string_view::npos ? file.size() : nl + 1;
  }
  return records;
}

namespace {

std::string_view PrintedText(std::string_view record) {
  std::string_view text = record.size() > 1 ? record.substr(1) : std::string_view();
  while (!text.empty() && PrintsBlank(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

class Placer {
 public:
  explicit Placer(int limit) : limit_(limit) { layout_.pages.emplace_back(); }

  // A new page unless the current one is still empty; an empty page that overflow began
  // becomes the listing's own page, so its blank lines count again.
  void page_break() {
    if (page().used > 0)
      new_page(false);
    else
      page().overflow = false;
  }

  void place(std::string_view text, bool blank_before) {
    int need = 1 + (blank_before ? 1 : 0);
    if (limit_ != kUnlimitedLines && page().used + need > limit_) {
      if (page().used > 0) {
        new_page(true);
      } else {
        // Reached only when the limit is 1: a fresh page would be no roomier, so the blank line is
        // given up.
        blank_before = false;
      }
    }
    if (page().overflow && page().used == 0) {
      blank_before = false;
      // Leaves used at 0, so further blank lines are dropped too.
      if (text.empty()) return;
    }
    if (blank_before) ++page().used;
    if (!text.empty()) page().lines.push_back({page().used + 1, text});
    ++page().used;
  }

  PageLayout finish() {
    finish_page();
    // A break at the end of the listing leaves an empty last page.
    if (layout_.pages.size() > 1 && layout_.pages.back().used == 0) layout_.pages.pop_back();
    return std::move(layout_);
  }

  void widen(int columns) { layout_.widest = std::max(layout_.widest, columns); }

 private:
  Page& page() { return layout_.pages.back(); }
  void new_page(bool overflow) {
    // Must come before the new page is added, since page() then means the new one.
    finish_page();
    layout_.pages.emplace_back().overflow = overflow;
  }
  void finish_page() {
    if (!page().lines.empty())
      layout_.longest = std::max(layout_.longest, page().lines.back().line);
  }

  int limit_;
  PageLayout layout_;
};

}  // namespace

PageLayout LayOutPages(const std::vector<std::string_view>& records, int lines_per_page) {
  Placer placer(lines_per_page);
  for (std::string_view r : records) {
    char control = r.empty() ? ' ' : r.front();
    std::string_view text = PrintedText(r);
    placer.widen(static_cast<int>(text.size()));
    if (control == '\f') {
      placer.page_break();
      if (!text.empty()) placer.place(text, false);
    } else {
      if (control == '1') placer.page_break();
      placer.place(text, control == '0');
    }
  }
  return placer.finish();
}

}  // namespace mcexam::pdf
