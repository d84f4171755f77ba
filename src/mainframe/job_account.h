// The job set-up review: the second, five-line menu that collects what only the mainframe
// job needs (access id, forms code, copies, instructor, urgency or proof routing), with the
// access id and instructor's name kept between runs in the account file "TOLACC.DAT".
#pragma once

#include <cstdint>

#include "tables/run.h"

namespace mcexam {

// Shows the review until the user accepts it and hands back the job settings; "S" ends the
// run. NEXAM comes back between 1 and 3124; a proof job leaves with JOBNAM TOLPRO (output
// held on the mainframe system) or TOLPRA.
void SetUpJobAccount(Run& run, const Text<40>& QFNAME, Text<8>& JobCardName, std::int32_t NQ,
                     std::int32_t& NEXAM, Text<4>& FormsCode, Text<8>& InstructorName,
                     char& JobClass, Text<9>& JOBNAM);

// The decimal digits of `copies`, left-justified and blank-filled; 0 gives "0".
void CopiesToText(Text<15>& text, std::int32_t copies);

}  // namespace mcexam
