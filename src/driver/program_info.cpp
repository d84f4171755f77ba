// The usage and the version, written on the screen through the record layer.
#include "driver/program_info.h"

#include <string>

#include "system/file_opening.h"

#ifndef MCEXAM_VERSION
// Answers a command line whose first word asks for the usage or the version by writing fixed text
// as screen records, and otherwise reports that it handled nothing. RunProgram calls
// WriteProgramInfo before it locks the directory and starts the driver, so a true result ends the
// job there and the lock is never requested. The version text is a macro the build may define;
// without that definition it is the fallback here.
#define MCEXAM_VERSION "unknown"
#endif

namespace mcexam {

namespace {

// Each element goes out as one screen record, so an empty string gives an empty line. The text
// repeats by hand file names, run types and exit statuses that other code decides, so a change
// there must be made here too.
constexpr std::string_view kUsage[] = {
    " Usage: mcexam [NAME.QUE | NAME.MNU | NAME]",
    "        mcexam --help | --version",
    "",
    " One run does one job on the question bank NAME.QUE: a proof, exam versions,",
    " grading of the answer sheets, or a batch job for the mainframe. Every file",
    " name is derived from the base name NAME (the name up to the first \".\" of",
    " the file's own name, or a blank); without a name on the command line the",
    " program asks for one.",
    "",
    " The menu shows thirteen items, proposed from the previous run of NAME. Answer",
    "   n,value  or  n value   to change item n (6,EXAM runs exams, 10,3 asks for",
    "                          three versions, 9,12345:777 sets the seeds)",
    "   S                      to stop without saving anything",
    "   an empty line          to accept: the menu is saved and the job is run",
    " Item 6 is the run type: PROOF, EXAM, GRADE, or TOLEXAM, TOLGRADE, TOLPROOF",
    " for a batch job on the mainframe. The end of the keyboard input accepts as an",
    " empty line does.",
    "",
    " Files:",
    "   NAME.QUE     the question bank, 80-column cards",
    "   NAME.MNU     the menu as last accepted, with the question weights",
    "   NAME.ANS     run parameters, answer keys of the versions, grading histogram",
    "   NAME.OUT     exams, proof or master copy, and the grading listing",
    "   NAME.JOB     the mainframe job of a TOL... run",
    "   NAME.OIR, NAME.DSA   answer sheets as the reader wrote them",
    "   NAME.SAN     answer sheets converted from the reader's file for grading",
    "   NAME.TXT     answer sheets as text, graded without conversion",
    "   NAME.GRA     the grade file of a grading run",
    "   NAME.CSV, NAME-ITEMS.CSV   grades and item statistics of a grading run",
    "   GTEMP.GRA    the work file of a grading run",
    "   PHYSICS.FIL  the item file, appended to by every grading run",
    "   TOLACC.DAT   access id and instructor's name of the mainframe job",
    "   FOR010       pick-up note of an exam run, error note of a faulty bank",
    "                (the environment variable 10 may name another file)",
    "   MCEXAM.LCK   the lock of the directory: one run at a time",
    "",
    " A file is replaced only by its whole new content when the run ends in order;",
    " a run that is killed or cannot write keeps the old files. Entries are added",
    " to PHYSICS.FIL whole, after every other file of the run is complete.",
    "",
    " Exit status:",
    "    0  the job was done, or the run was stopped with S at a menu",
    "    1  the run stopped after its own message (bad input, STOP at a file name,",
    "       another run using the directory)",
    "    2  a file or the keyboard input ended too early, a field could not be read,",
    "       or a file could not be read or written",
    "   70  a fault of the program itself",
};

}  // namespace

// The view refers to a string literal, so it stays valid for the whole program. The macro must
// expand to a quoted string.
std::string_view ProgramVersion() { return MCEXAM_VERSION; }

bool WriteProgramInfo(Run& run) {
  std::string_view first = ArgWord(run.args, 1);
  // Only word 1 is looked at: "--help --version" shows the usage alone, and "NAME --help" is left
  // to the menu.
  if (first == "--help") {
    for (std::string_view line : kUsage) run.rec.write_record(kScreen, line);
    return true;
  }
  if (first == "--version") {
    // The string is built first because a literal and a string_view cannot be joined with +. With
    // the fallback the record reads " mcexam unknown".
    run.rec.write_record(kScreen, " mcexam " + std::string(ProgramVersion()));
    return true;
  }
  // Nothing has been written at this point, so the caller can go on to an ordinary run.
  return false;
}

}  // namespace mcexam
