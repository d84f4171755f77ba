// The steps of reading a page, one after the other.
#include "scan/page_reader.h"

namespace mcexam::scan {

// Runs a page through registration, bubble measurement and the column decisions, from which the
// record and notes are made. Without a sheet it stops after registration, leaving the rest empty.
SheetReading ReadSheet(const GreyImage& page, const DecisionLevels& levels) {
  SheetReading s;
  s.registration = Register(page);
  if (!s.registration.found) return s;
  s.darkness = MeasureBubbles(page, s.registration);
  const sheet_geometry::SheetLayout& layout = sheet_geometry::Layout();
  // f numbers the same field in darkness, decisions and layout.fields.
  for (std::size_t f = 0; f < s.darkness.size(); ++f) {
    for (const std::vector<BubbleDarkness>& column : s.darkness[f]) {
      std::vector<float> marked;
      for (const BubbleDarkness& b : column) marked.push_back(b.marked);
      s.decisions[f].push_back(DecideColumn(marked, layout.fields[f].values, levels));
    }
  }
  s.record = TextRecord(s.decisions);
  s.notes = ReviewNotes(s.decisions);
  return s;
}

}  // namespace mcexam::scan
