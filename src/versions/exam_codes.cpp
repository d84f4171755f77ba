// Exam codes and number-text conversions.
#include "versions/exam_codes.h"

#include <cstdlib>

namespace mcexam {

void ExamCode(int& N, int& ICODE, int IDIR) {
  if (IDIR >= 0) {
    // N in base 5, five digits each stored plus one, the lowest digit in the
    // ten-thousands place.
    ICODE = 0;
    int r = N;
    int place = 1;
    int divisor = 625;
    for (int k = 1; k <= 5; ++k) {
      int q = r / divisor;
      r -= q * divisor;
      ICODE += (q + 1) * place;
      place *= 10;
      divisor /= 5;
    }
    return;
  }
  N = 0;
  int r = ICODE;
  int divisor = 10000;
  int weight = 1;
  for (int position = 1; position <= 5; ++position) {
    int d = r / divisor;
    if (!(position == 5 && d == 0)) {  // a units digit 0 is taken as 1
      if (d < 1) {
        N = 3126;
        return;
      }
      r -= d * divisor;
      N += (d - 1) * weight;
      weight *= 5;
    }
    divisor /= 10;
  }
}

void TextToInt(std::string_view TEXT, int& IVAL) {
  auto at = [&](int i) { return i <= static_cast<int>(TEXT.size()) ? TEXT[i - 1] : ' '; };
  IVAL = -11;
  if (at(1) == ' ') return;
  IVAL = 0;
  for (int i = 1; i <= 40; ++i) {
    char c = at(i);
    if (c < '0' || c > '9') return;
    // Wraps like the 32-bit arithmetic it stands for instead of overflowing.
    IVAL = static_cast<int>(static_cast<unsigned>(IVAL) * 10u + static_cast<unsigned>(c - '0'));
  }
}

void IntToText(int& N, Text<40>& TEXT, int& LEN) {
  // The magnitude, without overflowing on the most negative value.
  unsigned n = N < 0 ? 0u - static_cast<unsigned>(N) : static_cast<unsigned>(N);
  char digit = static_cast<char>('0' + n % 10);
  n /= 10;
  TEXT = std::string_view(&digit, 1);
  LEN = 1;
  while (n != 0 && LEN < 40) {
    digit = static_cast<char>('0' + n % 10);
    n /= 10;
    std::string shifted(1, digit);
    shifted += TEXT(1, LEN);
    TEXT = shifted;
    ++LEN;
  }
  N = 0;
}

std::string NumberText(int value) {
  int n = value;  // a copy: the conversion consumes its number
  Text<40> text;
  int len = 0;
  IntToText(n, text, len);
  return std::string(text(1, len));
}

int CompareChars(std::string_view A, std::string_view B, int N) {
  for (int i = 0; i < N; ++i) {
    unsigned char a =
        static_cast<std::size_t>(i) < A.size() ? static_cast<unsigned char>(A[i]) : ' ';
    unsigned char b =
        static_cast<std::size_t>(i) < B.size() ? static_cast<unsigned char>(B[i]) : ' ';
    if (a != b) return a < b ? 1 : 2;
  }
  return 0;
}

}  // namespace mcexam
