// A run set up for grading as the menu leaves it: the listing, the answer-key file, the
// grade, work and item files open, and sheets added as the reading pass would leave them.
#pragma once

#include <string>
#include <vector>

#include "exam/question_bank.h"
#include "test_support.h"
#include "versions/exam_codes.h"
#include "versions/version_order.h"

namespace mcexam {

struct GradingFixture : testing::TestRun {
  // A bank of NQ questions, NQE of them on every version (no bank text is loaded).
  explicit GradingFixture(int nq, int nqe = -1) : NQ(nq) {
    run->rec.open(11, "X.ANS", OpenStatus::Unknown, true);
    run->rec.open(12, "X.OUT", OpenStatus::Unknown, true);
    run->rec.open(7, "X.GRA", OpenStatus::Unknown, true);
    run->rec.open(13, "GTEMP.GRA", OpenStatus::Unknown, true);
    run->rec.open(14, "PHYSICS.FIL", OpenStatus::Append, false);
    run->tab.NQE = nqe < 0 ? nq : nqe;
    run->par.NQ = nq;
  }

  // Loads `cards` as the question bank of NQ questions.
  void LoadBank(const std::vector<std::string>& cards) {
    std::string text;
    for (const auto& c : cards) text += c + "\n";
    put("X.QUE", text);
    run->rec.open(3, "X.QUE", OpenStatus::Old, true);
    LoadQuestionBank(*run, NQ);
  }

  // A sheet as read: marks given as digits from position 1 on ("" is a blank sheet), its
  // exam number decoded from the code. Returns its record number.
  int AddSheet(const std::string& name, int code, const std::string& marks, int id = 0,
               int section = 0) {
    SheetTable& s = run->sheets;
    int r = ++s.NSTUD;
    s.CNAME(r) = name;
    s.IXSR(r) = code;
    ExamCode(s.XMN(r), s.IXSR(r), -1);
    s.ID(r) = id;
    s.SKEY(r) = section;
    for (int p = 1; p <= kAnswerPairs; ++p) {
      auto digit = [&](int i) {
        return i <= static_cast<int>(marks.size()) ? marks[static_cast<std::size_t>(i - 1)] - '0'
                                                   : 0;
      };
      s.ANS(p, r) = static_cast<std::int16_t>(10 * digit(2 * p - 1) + digit(2 * p));
    }
    return r;
  }

  // The answers of sheet r in bank order, as grading leaves them, given as digits from
  // question 1 on (a blank beyond them).
  void SetBankAnswers(int r, const std::string& answers) {
    for (int q = 1; q <= kMaxQuestions; ++q)
      run->sheets.BANS(q, r) = static_cast<std::int16_t>(
          q <= static_cast<int>(answers.size()) ? answers[static_cast<std::size_t>(q - 1)] - '0'
                                                : 0);
  }

  // Orders the sheets by exam number and by exam code, as the reading pass does; the name
  // order is record order.
  void OrderSheets() {
    SheetTable& s = run->sheets;
    OrderKeys(run->rec, s.XMN.view(), s.LXM, 1, 1, 1, s.NSTUD);
    OrderKeys(run->rec, s.IXSR.view(), s.LSC, 1, 1, 1, s.NSTUD);
    for (int r = 1; r <= s.NSTUD; ++r) s.LNME(r) = r;
  }

  int NQ;
};

}  // namespace mcexam
