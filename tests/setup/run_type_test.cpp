#include "setup/run_type.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "records/fixed_text.h"

namespace mcexam {
namespace {

struct NamedRule {
  const char* name;
  const RunTypeRule& rule;
};

const std::vector<NamedRule> kRules = {
    {"DriverMainframe", run_type::kDriverMainframe},
    {"DriverExam", run_type::kDriverExam},
    {"DriverGrading", run_type::kDriverGrading},
    {"DriverProof", run_type::kDriverProof},
    {"DriverRightMinusWrong", run_type::kDriverRightMinusWrong},
    {"MenuGrading", run_type::kMenuGrading},
    {"MenuRecordedProof", run_type::kMenuRecordedProof},
    {"MenuRecordedExams", run_type::kMenuRecordedExams},
    {"JobExam", run_type::kJobExam},
    {"JobGrading", run_type::kJobGrading},
    {"JobProof", run_type::kJobProof},
    {"JobHeldProof", run_type::kJobHeldProof},
    {"ReviewRoutingQuestion", run_type::kReviewRoutingQuestion},
    {"ReviewProofJob", run_type::kReviewProofJob},
};

// Every rule against every spelling: a rule not listed for a name must not take it.
TEST(RunTypeRules, EverySpellingAgainstEveryRule) {
  struct Case {
    const char* name;  // a job name (columns 1-9) or the start of menu item 6
    std::set<std::string> taken_by;
  };
  const std::vector<Case> cases = {
      {"PROOF NUM", {"DriverProof", "MenuRecordedProof"}},
      // The read-back looks for a proof in capitals only.
      {"proof num", {"DriverProof"}},
      {"Proof NUM", {}},
      {" PROOF", {}},
      {"EXAM  NUM", {"DriverExam", "MenuRecordedExams"}},
      {"exam  num", {"DriverExam", "MenuRecordedExams"}},
      {"Exam  NUM", {}},
      {" EXAM", {}},
      {"EXA", {}},
      {"GRADE NUM", {"DriverGrading", "MenuGrading"}},
      {"GRADE RMW", {"DriverGrading", "DriverRightMinusWrong", "MenuGrading"}},
      {"grade rmw", {"DriverGrading", "DriverRightMinusWrong", "MenuGrading"}},
      {"GRADE Rmw", {"DriverGrading", "MenuGrading"}},
      {"Grade", {}},
      {"GRAD", {}},
      {"TOLEXANUM", {"DriverMainframe", "MenuRecordedExams", "JobExam"}},
      {"tolexanum", {"DriverMainframe", "MenuRecordedExams", "JobExam"}},
      {"TOLexa", {"DriverMainframe", "JobExam"}},
      {"TolExa", {}},
      {"TOLGRARMW", {"DriverMainframe", "DriverRightMinusWrong", "MenuGrading", "JobGrading"}},
      {"tolgrarmw", {"DriverMainframe", "DriverRightMinusWrong", "MenuGrading", "JobGrading"}},
      // Mixed case: the job writer takes the kind from columns 4-5 alone.
      {"TOLgra", {"DriverMainframe", "JobGrading"}},
      // A mainframe proof: the job writer knows its kind and holds its output in capitals
      // only; the review asks about routing for TOLPRO or tolpro, and takes any TOLP/tolp.
      {"TOLPRONUM",
       {"DriverMainframe", "JobProof", "JobHeldProof", "ReviewRoutingQuestion", "ReviewProofJob"}},
      {"tolpronum", {"DriverMainframe", "ReviewRoutingQuestion", "ReviewProofJob"}},
      {"TOLPRA", {"DriverMainframe", "JobProof", "ReviewProofJob"}},
      {"tolpra", {"DriverMainframe", "ReviewProofJob"}},
      {"TOLPrO", {"DriverMainframe", "ReviewProofJob"}},
      {"TOLPROOF",
       {"DriverMainframe", "JobProof", "JobHeldProof", "ReviewRoutingQuestion", "ReviewProofJob"}},
      {"TOL", {"DriverMainframe"}},
      {"tolxyz", {"DriverMainframe"}},
      {"", {}},
      {"NOTHING", {}},
  };
  for (const Case& c : cases) {
    // As a job name and as the 40-character menu item: the same answer.
    for (std::string name : {std::string(c.name), Text<9>(c.name).str(), Text<40>(c.name).str()}) {
      for (const NamedRule& r : kRules)
        EXPECT_EQ(r.rule(name), c.taken_by.count(r.name) == 1)
            << r.name << " on \"" << name << "\"";
    }
  }
  // The expectations name only rules of the table.
  std::set<std::string> known;
  for (const NamedRule& r : kRules) known.insert(r.name);
  for (const Case& c : cases)
    for (const std::string& name : c.taken_by) EXPECT_EQ(known.count(name), 1u) << name;
}

}  // namespace
}  // namespace mcexam
