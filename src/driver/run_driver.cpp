// The run driver: one pass from the initial tables through the menu to exactly one job.
#include "driver/run_driver.h"

#include <exception>
#include <functional>
#include <string>

#include "driver/program_info.h"
#include "exam/exam_printing.h"
#include "grading/grading.h"
#include "mainframe/mainframe_job.h"
#include "setup/menu.h"
#include "setup/run_type.h"
#include "tables/units.h"
#include "versions/random.h"

namespace mcexam {

namespace {

void ExamJob(Run& run) {
  run.tab.JMODE = JobMode::Exams;
  PrintExams(run, run.par.NEXAM, run.par.NQ);
  run.rec.write(unit::kMessages, "(A,/,A)", " THESE EXAMS ARE AN INSIDE JOB AT THE KELB",
                " YOU WILL NEED THE SUBMITTER'S NAME TO PICK THESE UP");
}

void GradingJob(Run& run) {
  RunParams& p = run.par;
  run.tab.JMODE = JobMode::GradingMaster;
  PrintExams(run, 0, p.NQ);
  RCDCHK(run.rec, run.tab, run.sheets, p.NEXAM, p.NQ, p.IANSF);
  if (run_type::kDriverRightMinusWrong(p.JOBNAM.view())) run.tab.IRMW = 1;
  if (run.tab.IRMW == 1) {
    run.rec.write(unit::kListing,
                  "(' SCORES ARE NUMBER RIGHT - NUMBER WRONG DIVIDED BY',I2,/,' BLANKS ARE NOT "
                  "PART OF THE NUMBER WRONG, BUT ARE PART OF THE',/,' NUMBER RIGHT WHEN THE "
                  "CORRECT ANSWER IS NO ANSWER.')",
                  4);
  } else {
    run.rec.write(unit::kListing, "(' THE SCORES BELOW ARE THE NUMBER OF RIGHT ANSWERS')");
  }
  // Grading restarts the generator from the seeds, to draw what the exam run drew.
  GradeAnswerSheets(run, p.NEXAM, p.NQ, p.IANSF);
}

void ProofJob(Run& run) {
  ExamTables& t = run.tab;
  Records& io = run.rec;
  t.JMODE = JobMode::Proof;
  io.write(unit::kAnswerKeys, "(' CORRECT ANSWERS ON THE PROOF')");
  PrintExams(run, 0, run.par.NQ);
  io.write_free(kScreen, " RETURNED FROM MAKING PROOF");
  WriteProofLists(run);
  if (run.par.NEXAM <= 1) return;
  // Printing the proof drew nothing from the generator, so these versions are those of a
  // separate exam job with the same seeds.
  ExamJob(run);
}

}  // namespace

void WriteProofLists(Run& run) {
  ExamTables& t = run.tab;
  Records& io = run.rec;
  if (t.NCQ != 0) {
    io.write(unit::kListing,
             "('0THE FOLLOWING QUESTIONS, NUMBERED IN THE ORDER OF THEIR APPEARANCE ON THE "
             "ABOVE LIST,',/,' HAVE BEEN FLAGGED AS CONTINUATION QUESTIONS: ',(29I3))",
             ints(t.ICQ.slice(1, t.NCQ)));
  }
  if (t.NTYPE != 0) {
    io.write_each({unit::kListing, unit::kAnswerKeys},
                  "(' FOLLOWING GROUPS OF QUESTIONS WILL BE SELECTED',/,' AS ONE GROUP FROM EACH "
                  "TYPE')");
    Table<int, kMaxFollowers + 1> KO;
    for (int IT = 1; IT <= t.NTYPE; ++IT) {
      io.write_each({unit::kListing, unit::kAnswerKeys}, "(' TYPE ',I3)", IT);
      for (int IG = 1; IG <= t.IRQM(IT); ++IG) {
        KO(1) = t.IRQ(IG, IT);
        for (int J = 1; J <= t.IRCQ(IT); ++J) KO(J + 1) = t.IRQ(IG, IT) + J;
        io.write_each({unit::kListing, unit::kAnswerKeys}, "(' Q#S ',20I3)",
                      ints(KO.slice(1, t.IRCQ(IT) + 1)));
      }
    }
  }
}

void RunJob(Run& run) {
  RunParams& p = run.par;
  p.IRESV = 0;
  // Both seeds odd: an even seed is raised by one, whatever its sign, and an odd seed is
  // kept. (Halving and doubling would also move a negative odd seed, -7 to -5; the next run
  // reads the recorded seed back and would move it again, so grading would rebuild other
  // versions than were printed.)
  for (std::int32_t* seed : {&p.IX, &p.IY})
    if (*seed % 2 == 0) ++*seed;
  run.tab.IRMW = 0;
  p.NDBLSP = run.tab.SGLSPC == 'Y' ? 0 : 1;
  run.rec.write(unit::kAnswerKeys, "(9I7)", p.IX, p.IY, p.NEXAM, p.NQ, p.IRESV, run.tab.IALPHA,
                p.NDBLSP, p.IANSF);
  run.rec.write(unit::kAnswerKeys, "(A)", p.JOBNAM);
  RanSet(run.rng, p.IX, p.IY);

  std::string_view job = p.JOBNAM.view();
  if (run_type::kDriverMainframe(job)) {
    WriteMainframeJob(run, p.QFNAME, p.IX, p.IY, p.NDBLSP, p.NQ, p.NEXAM, p.JOBNAM);
  } else if (run_type::kDriverExam(job)) {
    ExamJob(run);
  } else if (run_type::kDriverGrading(job)) {
    GradingJob(run);
  } else if (run_type::kDriverProof(job)) {
    ProofJob(run);
  } else {
    run.rec.write(kScreen, "(' NO OPTIONS')");
    run.rec.write(unit::kListing, "(' NO OPTIONS')");
  }
}

void RunDriver(Run& run) {
  run.tab.SetRunStartValues();
  RunMenu(run);
  RunJob(run);
}

int RunToExitStatus(Run& run, const std::function<void()>& job) {
  int status = exit_status::kOk;
  bool orderly = true;
  try {
    job();
  } catch (const RunEnded& e) {
    status = e.status;
  } catch (const std::exception& e) {
    // A fault of the program itself, never of its input: report it and stop cleanly. What
    // the run was writing is not trusted, so the old files stand.
    status = exit_status::kInternalError;
    orderly = false;
    try {
      run.rec.write_free(kScreen, " INTERNAL ERROR: ", e.what());
    } catch (...) {
    }
  }
  try {
    if (orderly) {
      run.rec.close_all();
    } else {
      run.rec.abandon_all();
    }
  } catch (const RunEnded& e) {
    if (status == exit_status::kOk) status = e.status;
  }
  return status;
}

int RunProgram(Run& run) {
  return RunToExitStatus(run, [&run] {
    if (WriteProgramInfo(run)) return;
    // One run per directory, before any file of the run is opened.
    if (!run.rec.lock_directory()) run.rec.end_run(exit_status::kFailed);
    RunDriver(run);
  });
}

}  // namespace mcexam
