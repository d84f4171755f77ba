// The run type in the job name and in menu item 6: the spellings each part of the program
// takes for each kind of run, side by side, since the parts do not agree on letter case.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace mcexam {

// A test on columns `first` to `last` of a job name or a menu item: true when they hold one
// of the spellings exactly. Letter case counts, so a rule takes only the cases it lists;
// columns past the end of the text count as blanks.
class RunTypeRule {
 public:
  template <class... S>
  consteval RunTypeRule(int first, int last, S... spellings)
      : first_(first), spellings_{std::string_view(spellings)...}, count_(sizeof...(S)) {
    static_assert(sizeof...(S) >= 1 && sizeof...(S) <= kMaxSpellings);
    if (first < 1 || last < first) throw "columns out of order";
    for (std::size_t k = 0; k < count_; ++k)
      if (spellings_[k].size() != static_cast<std::size_t>(last - first + 1))
        throw "a spelling must fill the columns of its rule";
  }

  bool operator()(std::string_view name) const;

 private:
  static constexpr std::size_t kMaxSpellings = 4;
  int first_;
  std::array<std::string_view, kMaxSpellings> spellings_;
  std::size_t count_;
};

namespace run_type {

// The driver's dispatch, tested in this order: all capitals or all lower case.
inline constexpr RunTypeRule kDriverMainframe{1, 3, "TOL", "tol"};
inline constexpr RunTypeRule kDriverExam{1, 4, "EXAM", "exam"};
inline constexpr RunTypeRule kDriverGrading{1, 5, "GRADE", "grade"};
inline constexpr RunTypeRule kDriverProof{1, 5, "PROOF", "proof"};
// The driver's grading job: scoring by number right minus number wrong over 4.
inline constexpr RunTypeRule kDriverRightMinusWrong{7, 9, "RMW", "rmw"};

// The menu: a grading run, local or on the mainframe, has its answer file probed before
// each display and converted at acceptance.
inline constexpr RunTypeRule kMenuGrading{1, 5, "GRADE", "grade", "TOLGR", "tolgr"};
// The menu's read-back of the previous run: a proof's version count is not taken over
// (capitals only), and a run that printed exams makes grading the proposed run type.
inline constexpr RunTypeRule kMenuRecordedProof{1, 5, "PROOF"};
inline constexpr RunTypeRule kMenuRecordedExams{1, 4, "EXAM", "exam", "TOLE", "tole"};

// The mainframe job writer: the kind of job from the letters after "TOL" (a proof in
// capitals only), and a proof whose third print file is held on the mainframe system
// (capitals only).
inline constexpr RunTypeRule kJobExam{4, 5, "EX", "ex"};
inline constexpr RunTypeRule kJobGrading{4, 5, "GR", "gr"};
inline constexpr RunTypeRule kJobProof{4, 5, "PR"};
inline constexpr RunTypeRule kJobHeldProof{1, 6, "TOLPRO"};

// The job set-up review: a routed proof asks where its output goes (item 5), and any
// mainframe proof leaves the review as TOLPRO or TOLPRA.
inline constexpr RunTypeRule kReviewRoutingQuestion{1, 6, "TOLPRO", "tolpro"};
inline constexpr RunTypeRule kReviewProofJob{1, 4, "TOLP", "tolp"};

}  // namespace run_type

}  // namespace mcexam
