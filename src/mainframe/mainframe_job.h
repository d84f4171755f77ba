// The mainframe batch job: the job file with the in-stream bank and parameters, and the
// transfer instructions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tables/run.h"

namespace mcexam {

// Runs the job set-up review, writes the job file and the instructions and ends the run;
// never returns.
[[noreturn]] void WriteMainframeJob(Run& run, Text<40>& QFNAME, std::int32_t& IX, std::int32_t& IY,
                                    std::int32_t& NDBLSP, std::int32_t& NQ, std::int32_t& NEXAM,
                                    Text<9>& JOBNAM);

// The job file of a question bank: the bank name before its first blank and before its
// "." (a leading "..\" prefix kept), at most 8 characters, followed by ".JOB".
std::string JobFileName(const Text<40>& QFNAME);

// TIME and LINES of an exam-printing job, as three digits each; a short job (TIME 40 or
// less) runs in class "A", a longer one keeps the class of the review.
void EstimateExamJob(Text<3>& TimeText, Text<3>& LinesText, std::int32_t NEXAM, std::int32_t NQ,
                     std::int32_t NDBLSP, char& JobClass);

// Estimated run time of a grading or proof job (truncated), and the TIME value it needs.
int GradingTimeEstimate(std::int32_t NEXAM, std::int32_t NQ);
std::string_view TimeLimitText(int T);

// Turns lower-case letters into upper case; any character other than a letter or a blank
// stops the run with a banner and messages after a pause.
void TUPCASE(Records& io, std::span<char> text);
template <std::size_t N>
void TUPCASE(Records& io, Text<N>& text) {
  TUPCASE(io, std::span<char>(text.data(), N));
}

// The mainframe's FTP host, an installation setting.
std::string_view MainframeFtpHost();

}  // namespace mcexam
