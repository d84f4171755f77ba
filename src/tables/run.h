// One run of the program: the unit table, the shared exam tables, the generator state, the
// run parameters, the answer sheets and the command line. Every routine works on the run it
// is given, so tests can build a fresh run with an in-memory keyboard and screen in a
// scratch directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "records/fixed_text.h"
#include "records/one_based.h"
#include "records/records.h"
#include "tables/exam_tables.h"
#include "tables/grading_tables.h"
#include "tables/random_state.h"
#include "tables/units.h"

namespace mcexam {

// The run parameters: variables of the driver, filled by the menu.
struct RunParams {
  std::int32_t IX = 0;      // first random seed
  std::int32_t IY = 0;      // second random seed
  std::int32_t NEXAM = 0;   // number of exam versions
  std::int32_t NQ = 0;      // questions in the bank, as counted by the menu
  std::int32_t IRESV = 0;   // reserved field 5 of the run-parameter record, always 0
  std::int32_t NDBLSP = 0;  // 0 single spaced, 1 double spaced
  std::int32_t IANSF = 4;   // kind of answer-sheet file: 3 or 4
  Text<9> JOBNAM;           // run type (columns 1-6) and grading rule (columns 7-9)
  Text<40> QFNAME;          // question-bank file name
};

struct Run {
  Run(std::istream& keyboard, std::ostream& screen, std::filesystem::path dir = ".",
      EnvLookup env = ProcessEnvironment(), std::vector<std::string> args = {"mcexam"})
      : rec(keyboard, screen, std::move(dir), std::move(env)), args(std::move(args)) {
    // The listing, the work file, the message file, the response matrix and the pair list
    // can be large and are made again by a rerun: they are not synced to the disk, the
    // files of parameters and grades are.
    rec.set_unsynced({unit::kListing, unit::kWorkFile, unit::kMessages, unit::kResponsesCsv,
                      unit::kPairsCsv});
  }

  Records rec;
  ExamTables tab;
  RandomState rng;
  RunParams par;
  ExamVersion ver;
  SheetTable sheets;  // the answer sheets of a grading run
  GradeTables grade;  // what grading counts over them
  std::vector<std::string> args;  // the command line, args[0] being the program's name
};

}  // namespace mcexam
