// The text line printer: prints stored text on the listing (unit 12) as lines of 80
// characters, typesetting superscripts, overbars, arrows and subscripts written with
// two-character markers, numbering the first line as the job needs and double spacing
// when asked. Every question, option block, exam header and deck listing goes through it;
// what it prints can also be formatted once and kept to be printed again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/records.h"
#include "tables/run.h"

namespace mcexam {

// Prints TEXT(J1..J2) in lines of 80 counted from J1, nothing when J2 < J1. NUM, when not
// 0, is printed in front of the first line: the exam number (with the weight when it is
// not 1), the right answers on the grading master copy, the card number in the deck
// listing, as JMODE says. Adds the printed lines to NLINE.
void PrintText(Run& run, Span1<const char> TEXT, int J1, int J2, int NUM);

// The same for a text held in a string (an 80-character line such as a notice line).
inline void PrintText(Run& run, std::string_view TEXT, int J1, int J2, int NUM) {
  PrintText(run, Span1<const char>(TEXT.data(), static_cast<int>(TEXT.size())), J1, J2, NUM);
}

// Records formatted once and kept to be printed again: the blocks of many PrintText calls,
// one after another. A full run prints few different records (the same option line under
// many orders, the same empty and script lines), so each different record is kept once and
// the blocks list which record comes where: what is kept stays small enough for the
// processor's cache.
class KeptRecords {
 public:
  // The records of one PrintText call, and the lines that call adds to NLINE.
  struct Block {
    std::uint32_t first = 0;  // its first record, counted over all records appended
    std::uint32_t count = 0;  // records
    int lines = 0;
    std::uint32_t bytes = 0;  // what its records take on the listing, line ends included (0:
                              // worked out when printed)
  };

  // Adds a record after the last one.
  void append(std::string_view record);
  // Records appended so far.
  std::uint32_t size() const { return static_cast<std::uint32_t>(order_.size()); }
  // Record i (0-based) of those appended.
  std::string_view record(std::uint32_t i) const {
    return std::string_view(text_).substr(order_[i].at, order_[i].size);
  }
  // What records i..i+n-1 take on the listing, line ends included.
  std::uint32_t bytes(std::uint32_t i, std::uint32_t n) const;
  // Prints the block's records on unit 12 and adds its lines to NLINE, as the PrintText
  // call it was formatted from would.
  void print(Run& run, const Block& b) const;

 private:
  std::string text_;  // the different records back to back
  std::unordered_map<std::string, Records::Piece> kept_;  // where each different record is
  std::vector<Records::Piece> order_;                      // each record appended
};

// Formats what PrintText prints without printing it.
class TextFormatter {
 public:
  // Appends to `kept` the records PrintText(run, TEXT, J1, J2, NUM) would write on unit 12
  // and returns them as a block, with the lines the call would add to NLINE. Nothing is
  // printed and NLINE is not changed.
  KeptRecords::Block Format(const Run& run, Span1<const char> TEXT, int J1, int J2, int NUM,
                            KeptRecords& kept);

 private:
  std::string text_;               // the records of one write, back to back
  std::vector<std::size_t> ends_;  // where each of them ends
};

}  // namespace mcexam
