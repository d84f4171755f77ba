// The question-bank loader.
//
// Cards: "%%" comments and "WWQ" weight cards are dropped on reading; "QQ ", "CQ " and
// "RQ<type>" begin questions (their marker columns are blanked so they never print), "AA "
// ends a question's text, gives its right answer and starts its five options "(1) " to
// "(5) "; everything else continues what came before. Cards before the first question are
// the exam header.
#include "exam/question_bank.h"

#include <array>
#include <string>
#include <string_view>

#include "exam/text_printer.h"
#include "records/records.h"
#include "tables/units.h"
#include "versions/exam_codes.h"

namespace mcexam {

namespace {

constexpr int kW = kCardWidth;

// Which way into the error exit: with the question count and card numbers, or straight to
// the deck listing.
enum class ExitStep { Counts, Listing };

class Loader {
 public:
  Loader(Run& run, int NQ) : run_(run), t_(run.tab), io_(run.rec), NQ_(NQ) {}

  void Load() {
    ReadCards();
    ScanMarkers();
    AnalyseGroups();
    CheckGroups();
    if (NQFILE_ != NQ_) ErrorExit(ExitStep::Counts, NQFILE_);
    ReadAnswerCards();
    FindOptions();
    t_.DECK = t_.INPUT;  // compacting moves option text within the cards
    CompactOptions();
  }

 private:
  char& at(int p) { return t_.INPUT(p); }
  int CardStart(int c) const { return kW * (c - 1) + 1; }
  bool CardBegins(int c, std::string_view s) {
    return std::string_view(&at(CardStart(c)), s.size()) == s;
  }

  // 1. Cards one per record into the next free 80 places; comment and weight cards are
  // read into the same place again. 819 cards stored before the end of the file is met
  // are too many.
  void ReadCards() {
    cards_ = 0;
    for (;;) {
      if (cards_ == kMaxCards) {
        io_.write(kScreen, "(' YOU HAVE EXCEEDED THE MAXIMUM OF',I7,' LINES.')", kMaxCards + 1);
        io_.write(unit::kListing, "(' WRONG NUMBER OF QUESTIONS')");
        ErrorExit(ExitStep::Listing, 0);
      }
      int p = CardStart(cards_ + 1);
      ReadStatus st = io_.try_read(unit::kBank, "(80A1)", chars(t_.INPUT.slice(p, p + kW - 1)));
      if (st == ReadStatus::End) break;
      if (st == ReadStatus::Error) {
        io_.fail_at_line(unit::kBank, "UNREADABLE RECORD");
      }
      if (CardBegins(cards_ + 1, "%%") || CardBegins(cards_ + 1, "WWQ")) continue;
      ++cards_;
    }
    // A dropped card may have been read into the place after the last card; the search
    // for option labels at the end of the bank must find blanks there.
    if (cards_ < kMaxCards) {
      int p = CardStart(cards_ + 1);
      for (int i = p; i < p + kW; ++i) at(i) = ' ';
    }
    t_.NCHAR = kW * cards_;
  }

  // A card that begins question j: its place in QLOC, its marker columns blanked.
  void BeginQuestion(int c) {
    int p = CardStart(c);
    t_.QLOC(1, j_) = p;
    at(p) = at(p + 1) = at(p + 2) = ' ';
    ++j_;
  }

  // The 75th question card would run past the question tables.
  void CheckRoomForQuestion(int c) {
    if (j_ <= kMaxQuestions) return;
    io_.write(unit::kListing,
              "(' TOO MANY QUESTIONS: CARD',I4,' BEGINS QUESTION',I3,', THE LIMIT IS',I3)", c, j_,
              kMaxQuestions);
    ErrorExit(ExitStep::Listing, 0);
  }

  // 2. Question markers, continuation questions and groups.
  void ScanMarkers() {
    j_ = 1;
    t_.NCQ = 0;
    t_.NTYPE = 0;
    t_.IRQM.fill(0);
    bool type_too_high = false;
    for (int c = 1; c <= cards_; ++c) {
      if (CardBegins(c, "QQ ")) {
        CheckRoomForQuestion(c);
        BeginQuestion(c);
      } else if (CardBegins(c, "CQ ")) {
        CheckRoomForQuestion(c);
        if (j_ > 1) {
          ++t_.NCQ;
          t_.ICQ(t_.NCQ) = j_;
        }
        BeginQuestion(c);
      } else if (CardBegins(c, "RQ")) {
        int p = CardStart(c);
        int type = 0;
        TextToInt(std::string_view(&at(p + 2), 2), type);
        if (type <= 0) continue;  // an ordinary text card
        CheckRoomForQuestion(c);
        if (type > kMaxTypes) {
          io_.write(unit::kListing, "(' TOO MANY RQ SETS',I5)", type);
          type_too_high = true;
        } else {
          if (type > 9) at(p + 3) = ' ';
          if (t_.IRQM(type) == kMaxGroups) {
            io_.write(unit::kListing,
                      "(' TOO MANY GROUPS OF TYPE',I3,': CARD',I4,' BEGINS GROUP',I3,', THE "
                      "LIMIT IS',I3)",
                      type, c, kMaxGroups + 1, kMaxGroups);
            ErrorExit(ExitStep::Listing, 0);
          }
          if (t_.IRQM(type) == 0) ++t_.NTYPE;
          ++t_.IRQM(type);
          t_.IRQ(t_.IRQM(type), type) = j_;
        }
        BeginQuestion(c);
      }
    }
    if (type_too_high) io_.end_run(exit_status::kFailed);
    NQFILE_ = j_ - 1;
    is_continuation_.fill(0);
    for (int i = 1; i <= t_.NCQ; ++i) is_continuation_(t_.ICQ(i)) = 1;
  }

  bool IsContinuation(int q) const {
    return q >= 1 && q <= kMaxQuestions && is_continuation_(q) == 1;
  }

  // Continuation questions that directly follow the group question q.
  int Followers(int q) const {
    int l = 0;
    while (IsContinuation(q + l + 1)) ++l;
    return l;
  }

  // 3. The size of the groups of every type and the questions on each exam.
  void AnalyseGroups() {
    t_.NQE = NQ_;
    for (int type = 1; type <= t_.NTYPE; ++type) {
      int most = 0;
      for (int g = 1; g <= t_.IRQM(type); ++g) {
        int l = Followers(t_.IRQ(g, type));
        if (l > most) most = l;
      }
      t_.IRCQ(type) = most;
      t_.NQE -= (t_.IRQM(type) - 1) * (most + 1);
    }
  }

  // 4. Every type from 1 up must have groups, and all groups of a type the same size.
  void CheckGroups() {
    bool bad = false;
    for (int type = 1; type <= t_.NTYPE; ++type) {
      if (t_.IRQM(type) == 0) {
        io_.write(kScreen, "(' RQ TYPE PROBLEM, ZERO WITH TYPE',I3)", type);
        bad = true;
      }
      for (int g = 1; g <= t_.IRQM(type); ++g) {
        for (int l = 1; l <= t_.IRCQ(type); ++l) {
          int q = t_.IRQ(g, type) + l;
          if (!IsContinuation(q)) {
            io_.write(kScreen,
                      "(' >>>>>>>>>>>>>> ERROR!!!! <<<<<<<<<<<<',/,' RQ CONTINUED QUESTION ',I5,"
                      "' NOT IN THE CQ LIST')",
                      q);
            bad = true;
          }
        }
      }
      // A group is listed and moved with tables of 21 questions.
      for (int g = 1; g <= t_.IRQM(type); ++g) {
        int l = Followers(t_.IRQ(g, type));
        if (l > kMaxFollowers) {
          io_.write(unit::kListing,
                    "(' TOO MANY CONTINUATION QUESTIONS IN A GROUP: QUESTION',I3,' OF TYPE',I3,"
                    "' IS FOLLOWED BY',I3,', THE LIMIT IS',I3)",
                    t_.IRQ(g, type), type, l, kMaxFollowers);
          bad = true;
        }
      }
    }
    if (bad) ErrorExit(ExitStep::Counts, NQFILE_);
  }

  // 6. The k-th answer card belongs to question k.
  void ReadAnswerCards() {
    t_.QLOC(1, NQ_ + 1) = t_.NCHAR + 1;
    int k = 0;
    for (int c = 1; c <= cards_; ++c) {
      if (!CardBegins(c, "AA ")) continue;
      ++k;
      if (k > kMaxQuestions) continue;  // counted only; refused below
      int p = CardStart(c);
      t_.QLOC(2, k) = p - 1;
      t_.LSFLAG(k) = 0;
      char a = at(p + 3);
      if (a >= '1' && a <= '7') {
        t_.RANS(k) = a - '0';
      } else if (a == '0') {
        t_.RANS(k) = 0;
      } else if (a == 'S') {
        t_.LSFLAG(k) = 1;
        char b = at(p + 5);
        if (b >= '1' && b <= '7') t_.RANS(k) = b - '0';
      }
    }
    if (k != NQ_) {
      if (k > kMaxQuestions)
        io_.write(unit::kListing,
                  "(' TOO MANY SETS OF ANSWERS:',I4,' ANSWER CARDS, THE LIMIT IS',I3)", k,
                  kMaxQuestions);
      io_.write(unit::kListing, "(' WRONG NUMBER OF SETS OF ANSWERS')");
      ErrorExit(ExitStep::Listing, 0);
    }
  }

  // Label "(n) " at p: in column 1 of a card, or after a blank.
  bool LabelAt(int p, int n) {
    if (at(p) != '(' || at(p + 1) != static_cast<char>('0' + n) || at(p + 2) != ')' ||
        at(p + 3) != ' ')
      return false;
    return (p - 1) % kW == 0 || at(p - 1) == ' ';
  }

  // 7. The five options of every question, from column 4 of its answer card on.
  void FindOptions() {
    bool bad = false;
    for (int q = 1; q <= NQ_; ++q) {
      int last = t_.QLOC(1, q + 1) - 1;
      int n = 1;
      bool all = false;
      for (int p = t_.QLOC(2, q) + 4; p <= last; ++p) {
        if (!LabelAt(p, n)) continue;
        t_.ALOC(1, n, q) = p + 4;
        if (n > 1) t_.ALOC(2, n - 1, q) = p - 1;
        if (n == kOptions) {
          all = true;
          break;
        }
        ++n;
      }
      if (!all) {
        io_.write(unit::kListing, "(' WRONG NUMBER OF ANSWERS TO QUESTION',I3)", q);
        bad = true;
        --n;
      }
      if (n >= 1) t_.ALOC(2, n, q) = last;
    }
    if (bad) {
      io_.write(unit::kListing, "(' FOR THE NUMBER OF SETS OF ANSWERS, THE PROGRAM ')");
      ErrorExit(ExitStep::Counts, NQ_ + 1);
    }
  }

  // Removes the blanks at m = b, b - 1, ... while the characters at m and m - 1 are both
  // blank (at most 80), one at a time as if each removal moved the characters after it up
  // to e one place to the left: so the places freed at the end hold the last character.
  void Squeeze(int b, int& e) {
    int k = 0;
    while (k < kW && at(b - k) == ' ' && at(b - k - 1) == ' ') ++k;
    if (k == 0) return;
    char last = at(e);
    for (int i = b - k + 1; i + k <= e; ++i) at(i) = at(i + k);
    for (int i = e - k + 1; i <= e; ++i) at(i) = last;
    e -= k;
  }

  // 8. An option spread over several cards reads as one running text: trailing blanks are
  // dropped, and a card end with three or more trailing blanks becomes one blank.
  void CompactOptions() {
    for (int q = 1; q <= NQ_; ++q) {
      for (int n = 1; n <= kOptions; ++n) {
        int e = t_.ALOC(2, n, q);
        while (at(e) == ' ') --e;
        int b = e / kW * kW;
        while (b > t_.ALOC(1, n, q)) {
          if (at(b - 2) == ' ' && at(b - 1) == ' ' && at(b) == ' ') Squeeze(b, e);
          b -= kW;
        }
        t_.ALOC(2, n, q) = e;
      }
    }
  }

  // The error exit: the question count and where the questions begin (when entered with
  // counts), the numbered deck listing, the message lines, and the answer-key file emptied
  // of its saved parameters.
  [[noreturn]] void ErrorExit(ExitStep step, int found) {
    if (step == ExitStep::Counts) {
      io_.write(unit::kListing, "(' WRONG NUMBER OF QUESTIONS')");
      std::array<int, kMaxQuestions + 1> card{};
      for (int q = 1; q <= found; ++q) card[q - 1] = t_.QLOC(1, q) / kW + 1;
      io_.write(unit::kListing,
                "(' EXPECTED ',I2,'; GOT ',I3,'.  THEY BEGIN ON CARDS:',/,1X,(30I4))", NQ_, found,
                ints(std::span<const int>(card.data(), static_cast<std::size_t>(found))));
    }
    t_.NLINE = 1;
    t_.JMODE = JobMode::DeckListing;
    io_.write(unit::kListing, "('1BELOW IS A LIST OF THE INPUT DECK:')");
    for (int c = 1; c <= cards_; ++c) PrintText(run_, t_.INPUT.view(), CardStart(c), kW * c, c);
    io_.write_free(unit::kMessages, " THERE IS AN ERROR IN THE QUESTION FILE");
    io_.write_free(unit::kMessages, " THE PRINT OUTPUT IS ONLY A NUMBERED LISTING OF");
    io_.write_free(unit::kMessages, " THE QUESTION FILE.");
    for (const char* line :
         {" THERE IS AN ERROR IN THE QUESTION FILE",
          " A LIKELY SOURCE OF THIS ERROR IS THAT YOU HAVE MORE", " THAN 80 CHARACTERS PER LINE ",
          " IN WORD CHANGE FONT TO COURIER 13 ", " SAVE AS TXT WITH LINE BREAKS",
          " THE OUT FILE HAS A NUMBERED LISTING OF THE ", " QUESTION FILE "})
      io_.write_free(kScreen, line);
    io_.rewind(unit::kAnswerKeys);
    for (int i = 1; i <= 4; ++i) io_.write(unit::kAnswerKeys, "(79X,'4')");
    io_.close(unit::kAnswerKeys);
    io_.close(unit::kMessages);
    io_.end_run(exit_status::kFailed);
  }

  Run& run_;
  ExamTables& t_;
  Records& io_;
  int NQ_;
  int cards_ = 0;
  int j_ = 1;
  int NQFILE_ = 0;
  Table<int, kMaxQuestions> is_continuation_;  // 1 for a continuation question
};

}  // namespace

void LoadQuestionBank(Run& run, int NQ) { Loader(run, NQ).Load(); }

}  // namespace mcexam
