// The run-parameter record read with the layouts the driver writes it in, "(9I7)" and
// "(A)", through the record layer of a private run, and taken only when both seeds are set,
// as the menu takes it.
#include "sheets/recorded_run.h"

#include <array>
#include <cstdint>

#include "records/records.h"
#include "setup/run_type.h"
#include "sheets/private_run.h"
#include "tables/units.h"

namespace mcexam::sheets {

RecordedRun ReadRecordedRun(std::string_view head) {
  RecordedRun r;
  PrivateRun pr;
  std::string error;
  if (!pr.ready(error) || !pr.put("BANK.ANS", head)) return r;
  Records& io = pr.run().rec;
  try {
    std::array<std::int32_t, 8> v{};
    Text<9> job;
    bool ok = io.open(unit::kAnswerKeys, "BANK.ANS", OpenStatus::Old, false) &&
              io.try_read(unit::kAnswerKeys, "(9I7)", ints(v)) == ReadStatus::Ok && v[0] != 0 &&
              v[1] != 0 && io.try_read(unit::kAnswerKeys, "(A)", job) == ReadStatus::Ok;
    io.close(unit::kAnswerKeys);
    if (!ok) return r;
    r.found = true;
    r.versions = v[2];
    r.questions = v[3];
    r.job = std::string(job.trimmed());
    r.exams = run_type::kMenuRecordedExams(job.view());
  } catch (const RunEnded&) {
    return RecordedRun{};
  }
  return r;
}

}  // namespace mcexam::sheets
