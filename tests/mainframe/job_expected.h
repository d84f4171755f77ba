// Lines of the mainframe job and its instructions as the tests expect them.
#pragma once

#include <string>
#include <vector>

#include "mainframe/mainframe_job.h"
#include "test_support.h"

namespace mcexam::testing {

// The transfer instructions for the job file `put`.
inline std::vector<std::string> Instructions(const std::string& put) {
  return {" AT TOLDC",
          " NOW FTP TO " + std::string(MainframeFtpHost()),
          " WITH THE user id (and password)",
          " THEN SEND THE FTP COMMAND site filetype=jes",
          " THEN put " + Pad(put, 12),
          " THE COMMAND dir SHOWS A FILE WITH THE JOB NUMBER ",
          " THE COMMAND get THIS FILE DOWNLOADS ",
          " A FILE WITH CONFIRMATION THAT THE JOB HAS RUN"};
}

// The statements between the JOBPARM line and the in-stream question bank, for a bank in
// which no card begins with the delimiter @@.
inline const std::vector<std::string> kProgram = {
    "/*ROUTE  PRINT N1R0", "// EXEC FORTVE,LIBRARY='KX.R7719268.S1.LIB',PROGRAM=TALQOR",
    "//GO.FT03F001 DD DATA,DLM=@@"};

}  // namespace mcexam::testing
