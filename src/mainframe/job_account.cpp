// The job set-up review and its account file.
#include "mainframe/job_account.h"

#include <string>
#include <string_view>

#include "setup/menu.h"
#include "setup/run_type.h"
#include "tables/units.h"
#include "versions/exam_codes.h"

namespace mcexam {

namespace {

constexpr std::string_view kAccountFile = "TOLACC.DAT";
constexpr int kAccountUnit = unit::kMenuFile;

constexpr std::string_view kProofLabel = " ROUTE PROOF OUTPUT TO VOVUZA? ---------";

// The access id up to its first blank followed by "A", cut to 8 characters; an id that
// holds no blank or begins with one gives its first 8 characters.
Text<8> JobCardFrom(const Text<15>& id) {
  int blank = IndexOf(id.view(), " ");
  if (blank <= 1) return Text<8>(id(1, 8));
  return Text<8>(std::string(id(1, blank - 1)) + "A");
}

}  // namespace

void CopiesToText(Text<15>& text, std::int32_t copies) { text = NumberText(copies); }

void SetUpJobAccount(Run& run, const Text<40>& QFNAME, Text<8>& JobCardName, std::int32_t NQ,
                     std::int32_t& NEXAM, Text<4>& FormsCode, Text<8>& InstructorName,
                     char& JobClass, Text<9>& JOBNAM) {
  Records& io = run.rec;
  Table<Text<60>, 5> COM;
  Table<Text<15>, 5> FND;
  COM(1) = " TOLDC ACCESS ID ---------------------";
  COM(2) = " FORMS 0001 ALL CAPS; 1001 U/L CASE; 1041 U/L NARROW";
  COM(3) = " EXAM COPIES NEEDED (3124 MAX)";
  COM(4) = " INSTRUCTORS NAME --------------------------";
  COM(5) = " NEEDED NOW (ALL CAPS WIDE PAPER ONLY); OVERNIGHT";

  // The access id and the instructor's name of the last mainframe job, when there was one.
  FND(1) = "MINE";
  FND(4) = "UNKNOWN";
  if (io.open(kAccountUnit, kAccountFile, OpenStatus::Old, false)) {
    if (io.try_read(kAccountUnit, "(A)", FND(1)) == ReadStatus::Ok)
      io.try_read(kAccountUnit, "(A)", FND(4));
    io.close(kAccountUnit);
  }
  JobCardName = JobCardFrom(FND(1));
  InstructorName = FND(4)(1, 8);

  FND(2) = "1041";
  // At least one copy: a count of 0 or less cannot be printed.
  CopiesToText(FND(3), NEXAM >= 1 ? NEXAM : 1);
  if (run_type::kReviewRoutingQuestion(JOBNAM.view())) {
    FND(5) = "YES";
    COM(5) = kProofLabel;
  } else {
    FND(5) = "OVERNIGHT";
  }

  for (;;) {
    io.write(kScreen, "(' PROGRAM TO SET UP EXAM JCL')");
    io.write(kScreen, "(' THE QUESTION FILE CONTAINS',I3,' QUESTIONS')", NQ);
    if (FND(3) == "3124") WriteVersionLimit(io);
    io.write_free(kScreen, " THE FILE IS   -------->  ", QFNAME);
    for (int i = 1; i <= 5; ++i) io.write(kScreen, "(I3,A60,1X,A15)", i, COM(i), FND(i));
    // The end of the keyboard input accepts the settings as shown.
    bool input_ended = false;
    Text<64> answer = AskForChange(io, &input_ended);
    if (answer(1) == 'S' || answer(1) == 's') io.end_run(exit_status::kOk);

    int n = 0;
    TextToInt(answer(1, 1), n);
    if (n >= 1 && n <= 5) {
      std::string_view value = ChangedItemValue(answer.view());
      if (!value.empty()) {
        int copies = 0;
        if (n == 3) TextToInt(value, copies);
        // A number of copies below one is refused; the review shows the old value again.
        if (n != 3 || copies >= 1) FND(n) = value;
      }
      continue;
    }

    JobClass = '1';
    if (!FND(5).starts_with("OVER")) JobClass = 'A';
    if (run_type::kReviewProofJob(JOBNAM.view()))
      JOBNAM = FND(5)(1) == 'Y' || FND(5)(1) == 'y' ? "TOLPRO" : "TOLPRA";
    JobCardName = JobCardFrom(FND(1));
    InstructorName = FND(4)(1, 8);

    if (!io.open(kAccountUnit, kAccountFile, OpenStatus::Unknown, false)) {
      if (input_ended) {
        // Without keyboard input the review would come back for ever.
        io.write_free(kScreen, " CANNOT WRITE THE ACCOUNT FILE ", kAccountFile);
        io.end_run(exit_status::kFailed);
      }
      continue;
    }
    io.write(kAccountUnit, "(A)", FND(1));
    io.write(kAccountUnit, "(A)", FND(4));
    io.close(kAccountUnit);

    FormsCode = FND(2)(1, 4);
    TextToInt(FND(3).view(), NEXAM);
    if (NEXAM > kMaxExamNumber) {
      FND(3) = "3124";
      continue;
    }
    return;
  }
}

}  // namespace mcexam
