// The run-parameter record at the head of an answer-key file (NAME.ANS), read back as the
// menu reads it: the versions of the last exam run come from it.
#pragma once

#include <string>
#include <string_view>

namespace mcexam::sheets {

struct RecordedRun {
  bool found = false;  // the record is there: both seeds set and both records readable
  bool exams = false;  // the run printed exams (EXAM or a mainframe exam job)
  int versions = 0;    // NEXAM
  int questions = 0;   // NQ of the bank when the run was made
  std::string job;     // the job name, blanks trimmed
};

// The record at the head of `head` (the first bytes of the answer-key file).
RecordedRun ReadRecordedRun(std::string_view head);

}  // namespace mcexam::sheets
