// Reading one page: registration, the darkness of every bubble, the decision of every
// column, the record and its review notes. A pure function of the page image.
#pragma once

#include <string>
#include <vector>

#include "scan/bubble_darkness.h"
#include "scan/grey_image.h"
#include "scan/mark_decision.h"
#include "scan/registration.h"
#include "scan/sheet_record.h"

namespace mcexam::scan {

struct SheetReading {
  Registration registration;  // registration.found: the page holds a sheet
  SheetDarkness darkness;
  SheetDecisions decisions;
  std::string record;             // the text sheet record, when a sheet was found
  std::vector<ReviewNote> notes;  // what a person should look at
  bool found() const { return registration.found; }
};

SheetReading ReadSheet(const GreyImage& page, const DecisionLevels& levels = {});

}  // namespace mcexam::scan
