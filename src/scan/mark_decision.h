// The decision for one column of bubbles (one character of a field, or one question): from
// how dark each bubble is, the value written into the record, or a blank, or "?" when a
// person must look. A guess is never written as a clean value: a doubtful bubble, two marks,
// or an erasure not clearly lighter than the mark beside it give "?".
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace mcexam::scan {

// Darkness of a bubble's interior above what the same bubble shows when empty (its outline
// and printed value left out), as a share of the page's full ink: 0 empty, 1 solid ink.
// The bands: below `empty` a bubble is empty (paper grain, a faint smudge); from `marked`
// on it is marked (a pencil filling, two thirds filled, an X in pen); between the two it is
// doubtful (a tick, a dot, an erasure). A marked bubble beside doubtful ones counts only
// when it is darker than all of them by `margin` (a new mark next to an erased one).
struct DecisionLevels {
  float empty = 0.15f;
  float marked = 0.36f;
  float margin = 0.25f;
};

enum class Verdict {
  kBlank,     // no bubble marked
  kMarked,    // one bubble marked: its value
  kMultiple,  // two or more marked
  kUnclear,   // a doubtful bubble: neither clearly marked nor clearly empty
};

struct ColumnDecision {
  Verdict verdict = Verdict::kBlank;
  char value = ' ';           // the record's character: ' ', '?' or the value marked
  int chosen = -1;            // the bubble read (kMarked), else -1
  std::vector<int> marked;    // the bubbles in the marked band
  std::vector<int> doubtful;  // the bubbles in the doubtful band
  bool flagged() const { return verdict == Verdict::kMultiple || verdict == Verdict::kUnclear; }
};

// Decides a column whose bubble i stands for values[i] and measured darkness[i].
ColumnDecision DecideColumn(std::span<const float> darkness, std::string_view values,
                            const DecisionLevels& levels = {});

}  // namespace mcexam::scan
