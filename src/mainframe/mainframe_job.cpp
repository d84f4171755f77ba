// The mainframe batch job: job-control statements around the in-stream question bank, the
// weights and the run parameters, then the instructions for sending it by FTP.
#include "mainframe/mainframe_job.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "mainframe/job_account.h"
#include "setup/run_type.h"
#include "tables/units.h"

#ifndef MCEXAM_FTP_HOST
#define MCEXAM_FTP_HOST "ftp.example.edu"
#endif

namespace mcexam {

namespace {

constexpr int kJobUnit = unit::kListing;
constexpr int kBankUnit = unit::kBank;

enum class JobKind { Exam, Grading, Proof, None };

JobKind KindOf(const Text<9>& JOBNAM) {
  std::string_view name = JOBNAM.view();
  if (run_type::kJobExam(name)) return JobKind::Exam;
  if (run_type::kJobGrading(name)) return JobKind::Grading;
  if (run_type::kJobProof(name)) return JobKind::Proof;
  return JobKind::None;
}

// Three decimal digits with leading zeros; the callers keep the value within 0 to 999.
Text<3> ThreeDigits(int v) {
  Text<3> t;
  for (int i = 3; i >= 1; --i) {
    t(i) = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return t;
}

// The delimiter that ends the in-stream bank: the first of these that begins no card of
// the bank, so that no card of it ("/*" in a program's text, "//X EXEC ...") can end the
// data or become a statement of the job. Empty when every one of them begins a card.
Text<2> BankDelimiter(Records& io) {
  static constexpr std::string_view kCandidates[] = {"@@", "$$", "##", "!!"};
  bool used[std::size(kCandidates)] = {};
  Text<80> card;
  ReadStatus st;
  while ((st = io.try_read(kBankUnit, "(A80)", card)) == ReadStatus::Ok) {
    for (std::size_t k = 0; k < std::size(kCandidates); ++k)
      if (card.view().starts_with(kCandidates[k])) used[k] = true;
  }
  io.check_read(kBankUnit, st == ReadStatus::End ? ReadStatus::Ok : st);
  io.rewind(kBankUnit);
  for (std::size_t k = 0; k < std::size(kCandidates); ++k)
    if (!used[k]) return Text<2>(kCandidates[k]);
  return Text<2>();
}

// Every record of the question bank, up to its end, as 80-column data cards, then the
// delimiter on a card of its own.
void CopyQuestionBank(Records& io, const Text<2>& delimiter) {
  Text<80> card;
  while (io.try_read(kBankUnit, "(A80)", card) == ReadStatus::Ok) io.write(kJobUnit, "(A80)", card);
  io.write(kJobUnit, "(A)", delimiter);
}

}  // namespace

std::string_view MainframeFtpHost() { return MCEXAM_FTP_HOST; }

std::string JobFileName(const Text<40>& QFNAME) {
  std::string_view name = QFNAME.view();
  int end = IndexOf(name, " ");
  std::string_view base = end == 0 ? name : name.substr(0, static_cast<std::size_t>(end - 1));
  // A bank in another directory: the job file goes beside it, named after the bank's own
  // name (up to its first "." and at most 8 characters), whatever dots the directory has.
  if (std::size_t slash = base.rfind('/'); slash != std::string_view::npos) {
    std::string_view dir = base.substr(0, slash + 1);
    std::string_view file = base.substr(slash + 1);
    file = file.substr(0, std::min(file.find('.'), std::size_t{8}));
    return std::string(dir) + std::string(file) + ".JOB";
  }
  // The "." that ends the base; after a leading "..\" it is looked for behind the dots.
  int dot;
  if (int dots = IndexOf(base, ".."); dots != 0) {
    std::size_t from = static_cast<std::size_t>(dots - 1 + 3);
    std::size_t at = from < base.size() ? base.find('.', from) : std::string_view::npos;
    dot = at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
  } else {
    dot = IndexOf(base, ".");
  }
  if (dot != 0) base = base.substr(0, static_cast<std::size_t>(dot - 1));
  base = base.substr(0, std::min<std::size_t>(base.size(), 8));
  return std::string(base) + ".JOB";
}

void EstimateExamJob(Text<3>& TimeText, Text<3>& LinesText, std::int32_t NEXAM, std::int32_t NQ,
                     std::int32_t NDBLSP, char& JobClass) {
  int IT = (4 * NEXAM * NQ) / 100;
  IT = std::clamp(IT, 3, 999);
  if (IT <= 40) JobClass = 'A';
  int IL = (NEXAM * NQ * (NDBLSP + 1)) / 40;
  IL = std::clamp(IL, 10, 999);
  TimeText = ThreeDigits(IT);
  LinesText = ThreeDigits(IL);
}

int GradingTimeEstimate(std::int32_t NEXAM, std::int32_t NQ) {
  const float exams = static_cast<float>(NEXAM);
  const float questions = static_cast<float>(NQ);
  float T = 0.0000334f * static_cast<float>(NEXAM * NEXAM) + 0.0019f * std::pow(exams, 1.5f) +
            0.3f * questions + 0.0005f * questions * exams;
  return static_cast<int>(T);
}

std::string_view TimeLimitText(int T) {
  static constexpr std::string_view KT = "001002009019029099399999";
  int k;
  if (T <= 1)
    k = 1;
  else if (T == 2)
    k = 2;
  else if (T <= 9)
    k = 3;
  else if (T <= 19)
    k = 4;
  else if (T <= 29)
    k = 5;
  else if (T <= 59)
    k = 6;
  else if (T <= 199)
    k = 7;
  else
    k = 8;
  return KT.substr(static_cast<std::size_t>(3 * (k - 1)), 3);
}

void TUPCASE(Records& io, std::span<char> text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
      continue;
    }
    if ((c >= 'A' && c <= 'Z') || c == ' ') continue;
    for (int k = 0; k < 15; ++k) {
      int blanks = std::max(46 - 4 * k, 0);
      io.write_free(kScreen,
                    "ERROR" + std::string(static_cast<std::size_t>(blanks), ' ') + "ERROR");
    }
    io.write_free(kScreen, " STOPPED IN SUBROUTINE TUPCASE ");
    io.write_free(kScreen, " NOT ALPHABETICAL CA = ", c);
    io.write_free(kScreen, " CHARACTER IS NOT APPROPRIATE FOR UPPER CASE");
    io.write_free(kScreen, " THIS PROBABLY IS AN INCORRECT JOB NAME ");
    io.write_free(kScreen, " ENTIRE STRING IS ", std::string_view(text.data(), text.size()));
    io.write_free(kScreen, " ENTER ANYTHING TO STOP ");
    Text<1> pause;
    io.try_read(kKeyboard, "(A)", pause);
    io.end_run(exit_status::kFailed);
  }
}

void WriteMainframeJob(Run& run, Text<40>& QFNAME, std::int32_t& IX, std::int32_t& IY,
                       std::int32_t& NDBLSP, std::int32_t& NQ, std::int32_t& NEXAM,
                       Text<9>& JOBNAM) {
  Records& io = run.rec;
  Text<8> JobCardName, InstructorName;
  Text<4> FormsCode;
  char JobClass = 'A';
  SetUpJobAccount(run, QFNAME, JobCardName, NQ, NEXAM, FormsCode, InstructorName, JobClass, JOBNAM);

  // The bank travels as data: it is ended by a delimiter that begins none of its cards.
  const Text<2> delimiter = BankDelimiter(io);
  if (delimiter.blank()) {
    io.write_free(kScreen, " EVERY DELIMITER @@ $$ ## !! BEGINS A CARD OF THE QUESTION FILE");
    io.write_free(kScreen, " THE BANK CANNOT BE SENT AS DATA: CHANGE THE FIRST COLUMNS OF ONE");
    io.end_run(exit_status::kFailed);
  }

  // The job file takes unit 12 over from the listing, which is closed by this open.
  const std::string job = JobFileName(QFNAME);
  // The open fails too for a name that is a file open on another unit (a bank named
  // PHYS.JOB): it is not written over.
  if (!io.open(kJobUnit, job, OpenStatus::Unknown, false)) {
    io.write_free(kScreen, " CANNOT CREATE THE JOB FILE ", job);
    io.end_run(exit_status::kFailed);
  }
  TUPCASE(run.rec, JobCardName);

  const JobKind kind = KindOf(JOBNAM);
  if (kind == JobKind::Exam) {
    Text<3> TimeText, LinesText;
    EstimateExamJob(TimeText, LinesText, NEXAM, NQ, NDBLSP, JobClass);
    Text<11> forms;
    if (!(FormsCode == "0001")) forms = ",FORMS=" + FormsCode.str();
    io.write(kJobUnit,
             "('//',A8,' JOB ,''QUENBERG.',A8,''',CLASS=',A1,',','MSGCLASS=H',/,"
             "'/*JOBPARM HEADER=INSIDE,TIME=',A3,',LINES=',A3,A11)",
             JobCardName, InstructorName, JobClass, TimeText, LinesText, forms);
  } else {
    Text<3> time = TimeLimitText(GradingTimeEstimate(NEXAM, NQ));
    io.write(kJobUnit,
             "('//',A8,' JOB ,''QUENBERG.',A8,''',CLASS=',A1,',','MSGCLASS=H',/,"
             "'/*JOBPARM TIME=',A3,',LINES=15,CARDS=4000')",
             JobCardName, InstructorName, 'A', time);
  }
  io.write(kJobUnit, "('/*ROUTE  PRINT N1R0')");
  io.write(kJobUnit, "('// EXEC FORTVE,LIBRARY=''KX.R7719268.S1.LIB'',PROGRAM=TALQOR')");
  io.write(kJobUnit, "('//GO.FT03F001 DD DATA,DLM=',A)", delimiter);
  CopyQuestionBank(io, delimiter);

  if (kind == JobKind::Grading) {
    io.write(kJobUnit, "('//GO.FT07F001 DD SYSOUT=H')");
    io.write(kJobUnit, "('//GO.FT08F001 DD *')");
    // A weight line, a negative question number and the weight, for each question that
    // does not count once.
    const int last = std::min<int>(NQ, kMaxQuestions);
    for (int i = 1; i <= last; ++i)
      if (run.tab.WT(i) != 1.0f) io.write_free(kJobUnit, -i, run.tab.WT(i));
  }
  io.write(kJobUnit,
           "('//GO.FT10F001 DD SYSOUT=H,DCB=(RECFM=UA,BLKSIZE=133)',/,"
           "'//GO.FT11F001 DD SYSOUT=A,DCB=(RECFM=UA,BLKSIZE=133)')");
  if (run_type::kJobHeldProof(JOBNAM.view())) {
    io.write(kJobUnit,
             "('//GO.FT12F001 DD SYSOUT=H,DCB=(RECFM=UA,BLKSIZE=133)',/,'//GO.SYSIN DD *')");
  } else {
    io.write(kJobUnit,
             "('//GO.FT12F001 DD SYSOUT=A,DCB=(RECFM=UA,BLKSIZE=133)',/,'//GO.SYSIN DD *')");
  }
  io.write(kJobUnit, "(4I7,6X,'6',6X,'1',I7,6X,'0')", IX, IY, NEXAM, NQ, NDBLSP);

  switch (kind) {
    case JobKind::Proof:
      io.write(kJobUnit, "(A)", "PROOF");
      io.write_free(kScreen, " YOU HAVE MADE THE FILE ", job, " TO MAKE A PROOF");
      break;
    case JobKind::Exam:
      io.write(kJobUnit, "(A)", "EXAM");
      io.write_free(kScreen, " YOU HAVE MADE THE FILE ", job, " WHICH PRINTS EXAMS");
      break;
    case JobKind::Grading:
      io.write(kJobUnit, "(A5,1X,A3)", "GRADE", JOBNAM(7, 9));
      io.write_free(kScreen, " YOU HAVE MADE THE FILE ", job, " WHICH GRADES EXAMS");
      break;
    case JobKind::None:
      break;
  }

  io.write(kScreen,
           "(' AT TOLDC',/,' NOW FTP TO ',A,/,' WITH THE user id (and password)',/,"
           "' THEN SEND THE FTP COMMAND site filetype=jes',/,' THEN put ',A12,/,"
           "' THE COMMAND dir SHOWS A FILE WITH THE JOB NUMBER ',/,"
           "' THE COMMAND get THIS FILE DOWNLOADS ',/,"
           "' A FILE WITH CONFIRMATION THAT THE JOB HAS RUN')",
           MainframeFtpHost(), Text<12>(job));
  io.end_run(exit_status::kOk);
}

}  // namespace mcexam
