// The unit numbers of the program's files and devices, named by what they carry. The
// numbers are part of the system (the mainframe job names the same ones), so they are fixed.
#pragma once

#include "records/records.h"

namespace mcexam::unit {

inline constexpr int kMenuFile = 1;          // NAME.MNU; also the account file TOLACC.DAT
inline constexpr int kBank = 3;              // the question bank NAME.QUE
inline constexpr int kAnswerSheets = 4;      // the answer-sheet file that grading reads
inline constexpr int kKeyboard = mcexam::kKeyboard;  // 5
inline constexpr int kScreen = mcexam::kScreen;      // 6
inline constexpr int kGradeFile = 7;         // NAME.GRA
inline constexpr int kReaderFile = 8;        // a reader's file being converted (.OIR, .DSA)
inline constexpr int kConvertedSheets = 9;   // the NAME.SAN written by the conversion
inline constexpr int kMessages = 10;         // the message file FOR010, never opened by name
inline constexpr int kAnswerKeys = 11;       // NAME.ANS; also the menu's probe of old files
inline constexpr int kListing = 12;          // NAME.OUT; also the mainframe job NAME.JOB
inline constexpr int kWorkFile = 13;         // GTEMP.GRA
inline constexpr int kItemFile = 14;         // PHYSICS.FIL, appended to
inline constexpr int kGradesCsv = 15;        // NAME.CSV
inline constexpr int kItemsCsv = 16;         // NAME-ITEMS.CSV
inline constexpr int kResponsesCsv = 17;     // NAME-RESPONSES.CSV
inline constexpr int kPairsCsv = 18;         // NAME-PAIRS.CSV

}  // namespace mcexam::unit
