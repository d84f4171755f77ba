// The reading pass. A text sheet file holds one record per sheet, with blanks read as 0 and
// a "?" (an unreadable or doubly marked column) as 7; a converted scanner file holds a
// header and two records per sheet, read with blanks in numeric fields as zeros.
#include "grading/answer_sheets.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tables/units.h"
#include "versions/exam_codes.h"
#include "versions/version_order.h"

namespace mcexam {

namespace {

// The digit an unreadable or multiple mark ("?") becomes.
constexpr char kUnreadableDigit = static_cast<char>('0' + kMarkUnreadable);

// The fields of one sheet as its record gives them.
struct SheetFields {
  Text<4> n1, n2, n3;
  Text<2> n4;
  Text<9> id;
  Text<5> code;
};

void Replace(char* p, int n, char from, char to) { std::replace(p, p + n, from, to); }

class SheetReader {
 public:
  SheetReader(Records& io, SheetTable& s) : io_(io), s_(s) {
    text_items_ = {f_.n1, f_.n2, f_.n3, f_.n4, f_.id, section_number_, section_code_, f_.code};
    text_items_.emplace_back(pairs_);  // one item: each pair is an element
  }

  // Reads sheet I; false at the end of the file.
  bool Read(int I, bool text) { return text ? ReadText(I) : ReadScanner(I); }

 private:
  // Name, student number, exam code and section key: the steps common to both layouts.
  void Common(int I, int number, int code) {
    char* name = s_.CNAME(I).data();
    std::copy_n(f_.n1.data(), 4, name);
    std::copy_n(f_.n2.data(), 4, name + 4);
    std::copy_n(f_.n3.data(), 4, name + 8);
    std::copy_n(f_.n4.data(), 2, name + 12);
    TextToInt(f_.id.view(), s_.ID(I));
    TextToInt(f_.code.view(), s_.IXSR(I));
    s_.ISECC(I) = code;
    s_.ISECN(I) = number;
    s_.SKEY(I) = number + 10000 * code;
  }

  bool ReadText(int I) {
    static const Layout& kText = layout("(3A4,A2,A9,A4,A2,1X,A5,3(5A2,1X),10A2,1X,5A2,1X,5A2,2A2)");
    if (io_.try_read_list(unit::kAnswerSheets, kText, text_items_) == ReadStatus::End) return false;
    Replace(section_code_.data(), 2, ' ', '0');
    Replace(section_code_.data(), 2, '?', kUnreadableDigit);
    Replace(f_.id.data(), 9, ' ', '0');
    Replace(f_.id.data(), 9, '?', '0');
    Replace(section_number_.data(), 4, ' ', '0');
    Replace(section_number_.data(), 4, '?', kUnreadableDigit);
    int code = 0;
    int number = 0;
    TextToInt(section_code_.view(), code);
    TextToInt(section_number_.view(), number);
    std::span<std::int16_t> answers = s_.ANS.column(I).slice(1, kAnswerPairs);
    for (int p = 1; p <= kAnswerPairs; ++p) {
      Text<2>& pair = pairs_[static_cast<std::size_t>(p - 1)];
      Replace(pair.data(), 2, ' ', '0');
      Replace(pair.data(), 2, '?', kUnreadableDigit);
      int v = 0;
      TextToInt(pair.view(), v);
      answers[static_cast<std::size_t>(p - 1)] = static_cast<std::int16_t>(v);
    }
    Common(I, number, code);
    return true;
  }

  bool ReadScanner(int I) {
    static const Layout& kScanner = layout("(24X,A9,3X,3A4,A2,6X,I6,I2,/,37I2,1X,A5)");
    std::int32_t number = 0;
    std::int32_t code = 0;
    InItem items[] = {f_.id,  f_.n1,  f_.n2, f_.n3,
                      f_.n4,  number, code,  shorts(s_.ANS.column(I).slice(1, kAnswerPairs)),
                      f_.code};
    ReadStatus st = io_.try_read_list(unit::kAnswerSheets, kScanner, items);
    if (st == ReadStatus::End) return false;
    io_.check_read(unit::kAnswerSheets, st);
    // A pair holds two marks of one digit each: a negative number is no pair of marks.
    for (int p = 1; p <= kAnswerPairs; ++p) {
      if (s_.ANS(p, I) < 0) {
        io_.fail_at_line(unit::kAnswerSheets,
                         "ANSWER PAIR " + std::to_string(p) + " IS NOT A PAIR OF MARKS");
      }
    }
    Common(I, number, code);
    io_.write(kScreen, "(3A4,A2)", f_.n1, f_.n2, f_.n3, f_.n4);
    return true;
  }

  Records& io_;
  SheetTable& s_;
  SheetFields f_;
  Text<4> section_number_;
  Text<2> section_code_;
  std::array<Text<2>, kAnswerPairs> pairs_;
  std::vector<InItem> text_items_;
};

// Reads the sheets, at most NEXAM of them; says so when the file holds more.
void ReadSheets(Records& io, SheetTable& s, int NEXAM, int IANSF) {
  bool text = IANSF == kTextSheets;
  if (!text) {
    Text<1> header;
    (void)io.try_read(unit::kAnswerSheets, "(A)", header);
  }
  io.write_free(kScreen, " the last oir name read is listed");
  io.write_free(kScreen, " if the code stops, check the oir file beyond this name");
  SheetReader reader(io, s);
  s.NSTUD = 0;
  for (int I = 1; I <= NEXAM; ++I) {
    if (I > kMaxSheets) {
      io.write_free(kScreen, " RCDCHK NEEDS TO BE DIMENSIONED LARGER FOR");
      io.write_free(kScreen, " YOUR CLASS -- CALL DAN Q. AT PHYSICS DEPT");
      io.end_run(exit_status::kFailed);
    }
    if (!reader.Read(I, text)) return;
    s.NSTUD = I;
  }
  // The bound was reached: sheets beyond it would be lost without a word.
  Text<1> next;
  if (io.try_read(unit::kAnswerSheets, "(A)", next) == ReadStatus::Ok) {
    io.write_each({unit::kScreen, unit::kListing},
                  "(' ONLY THE FIRST',I5,' ANSWER SHEETS WERE READ; THE FILE HOLDS MORE')", NEXAM);
  }
}

void OrderByName(Records& io, const ExamTables& t, SheetTable& s) {
  constexpr int kRows = 5;  // the section key, then the name in four rows
  std::vector<std::int32_t> keys(static_cast<std::size_t>(kRows) * std::max(s.NSTUD, 1));
  for (int r = 1; r <= s.NSTUD; ++r) {
    std::int32_t* row = &keys[static_cast<std::size_t>(kRows) * (r - 1)];
    row[0] = s.SKEY(r);
    std::int32_t name[4];
    NameKeys(s.CNAME(r), name);
    std::copy(name, name + 4, row + 1);
  }
  int first = t.IALPHA != 0 ? 1 : 2;
  OrderKeys(io, Span1<const int>(keys.data(), static_cast<int>(keys.size())), s.LNME, first,
            kRows, kRows, s.NSTUD);
}

}  // namespace

NameFields NameWords(const Text<kNameLength>& name) {
  return {name(1, 4), name(5, 8), name(9, 12), name(13, 14)};
}

void NameKeys(const Text<kNameLength>& name, std::int32_t (&rows)[4]) {
  for (int w = 0; w < 4; ++w) {
    std::uint32_t word = 0;
    for (int k = 1; k <= 4; ++k) {
      int i = 4 * w + k;
      unsigned char c = i <= kNameLength ? static_cast<unsigned char>(name(i)) : ' ';
      word = word << 8 | c;
    }
    // Flipping the sign bit makes the signed order of the words their unsigned order.
    rows[w] = static_cast<std::int32_t>(word ^ 0x80000000u);
  }
}

void UnpackAnswers(Span1<std::int16_t> ANSWER, int N, Span1<const std::int16_t> ANPACK) {
  const int pairs = (N + 1) / 2;
  if (pairs < 1) return;
  // Every pair and mark the loop touches, checked once.
  std::span<const std::int16_t> packed = ANPACK.slice(1, pairs);
  std::span<std::int16_t> marks = ANSWER.slice(1, N);
  // Whole pairs first, then the first mark of a last pair whose second is beyond N.
  const int whole = N / 2;
  for (int i = 0; i < whole; ++i) {
    int first = packed[static_cast<std::size_t>(i)] / 10;
    int second = packed[static_cast<std::size_t>(i)] - 10 * first;
    marks[static_cast<std::size_t>(2 * i)] = static_cast<std::int16_t>(first);
    marks[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::int16_t>(second);
  }
  if (N % 2 == 1)
    marks[static_cast<std::size_t>(N - 1)] =
        static_cast<std::int16_t>(packed[static_cast<std::size_t>(whole)] / 10);
}

void CountBlankMulti(Records& io, int unit, Span1<const std::int16_t> ANSWER, int N) {
  int blank = 0;
  int multiple = 0;
  for (int i = 1; i <= N; ++i) {
    blank += ANSWER(i) <= 0;
    multiple += ANSWER(i) >= 6;
  }
  static const Layout& kBlank = layout("(' ',90X,I2,' BLANK ANSWER(S)')");
  static const Layout& kMultiple = layout("(' ',110X,I2,' MULT ANSWER(S)')");
  if (blank > 0) io.write(unit, kBlank, blank);
  if (multiple > 0) io.write(unit, kMultiple, multiple);
}

void RCDCHK(Records& io, const ExamTables& t, SheetTable& s, int NEXAM, int NQ, int IANSF) {
  ReadSheets(io, s, NEXAM, IANSF);
  OrderByName(io, t, s);
  for (int I = 1; I <= s.NSTUD; ++I) ExamCode(s.XMN(I), s.IXSR(I), -1);
  OrderKeys(io, s.XMN.view(), s.LXM, 1, 1, 1, s.NSTUD);

  io.write(unit::kListing,
           "('1REC',2X,'STUDENT #',2X,'NAME',10X,5X,'REC',2X,'EXAM',2X,'ANSWERS CHOSEN ON "
           "STUDENT EXAM')");
  static const Layout& kSheet = layout("(' ',I3,I11,2X,3A4,2X,A2,2I6,2X,8(5I1,1X),/,7(1X,5I1))");
  Table<std::int16_t, kMaxQuestions> marks;
  int NQE = t.NQE;
  for (int I = 1; I <= s.NSTUD; ++I) {
    UnpackAnswers(marks, NQ, s.ANS.column(I));
    NameFields n = NameWords(s.CNAME(I));
    io.write(unit::kListing, kSheet, I, s.ID(I), n.w1, n.w2, n.w3, n.w4, I, s.IXSR(I),
             shorts(marks.slice(1, NQE)));
    CountBlankMulti(io, unit::kListing, marks, NQE);
  }
  OrderKeys(io, s.IXSR.view(), s.LSC, 1, 1, 1, s.NSTUD);
}

}  // namespace mcexam
