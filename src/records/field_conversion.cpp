// Field conversion: I and F fields and free-form values for output, integer fields and
// free-form integer and real tokens for input.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "records/records_internal.h"

namespace mcexam {

// ---------------------------------------------------------------------------------------
// Output

namespace {

template <class T>
void FillIntFields(std::string& line, const T* p, int k, int w) {
  if (w == 1) {
    // One column: a digit, or an asterisk for anything else. Built in place, no blanks.
    char digits[64];
    while (k > 0) {
      int n = k < 64 ? k : 64;
      for (int e = 0; e < n; ++e) digits[e] = DigitColumn(p[e]);
      line.append(digits, static_cast<std::size_t>(n));
      p += n;
      k -= n;
    }
    return;
  }
  std::size_t at = line.size();
  line.resize(at + static_cast<std::size_t>(k) * static_cast<std::size_t>(w), ' ');
  char* out = line.data() + at;
  for (int e = 0; e < k; ++e, out += w) FillIntField(out, p[e], w);
}

}  // namespace

void PutIntFields(std::string& line, const std::int32_t* p, int k, int w) {
  FillIntFields(line, p, k, w);
}
void PutIntFields(std::string& line, const std::int16_t* p, int k, int w) {
  FillIntFields(line, p, k, w);
}

void PutIntField(std::string& line, std::int64_t v, int w) {
  if (w <= 0) return;
  std::size_t at = line.size();
  line.resize(at + static_cast<std::size_t>(w), ' ');
  FillIntField(line.data() + at, v, w);
}

std::string FormatI(std::int64_t v, int w) {
  std::string s;
  PutIntField(s, v, w);
  return s;
}

void FillRealField(char* out, double v, int w, int d) {
  const std::size_t width = static_cast<std::size_t>(w);
  auto stars = [&] { std::memset(out, '*', width); };
  if (std::isnan(v)) {
    if (w < 3) return stars();
    std::memset(out, ' ', width - 3);
    std::memcpy(out + (w - 3), "NaN", 3);
    return;
  }
  if (std::isinf(v) || std::fabs(v) >= 1e300) return stars();
  // The exact binary value rounded to d decimals, ties to even: what printf does. A value
  // below 1e300 has at most 301 digits before the point.
  char small[400];
  std::vector<char> large;
  const std::size_t room = static_cast<std::size_t>(d) + 320;
  char* buf = small;
  if (room > sizeof small) {
    large.resize(room);
    buf = large.data();
  }
  int n = std::snprintf(buf, room, "%.*f", d, v);
  if (d == 0) buf[n++] = '.';
  const char* s = buf;
  // A magnitude below one is written with a 0 before the point when there is room.
  const bool neg = s[0] == '-';
  if (n > w && n > (neg ? 2 : 1) && s[neg ? 1 : 0] == '0' && s[neg ? 2 : 1] == '.') {
    if (neg) buf[1] = '-';
    ++s;
    --n;
  }
  if (n > w) return stars();
  std::memset(out, ' ', width - static_cast<std::size_t>(n));
  std::memcpy(out + (w - n), s, static_cast<std::size_t>(n));
}

std::string FormatF(double v, int w, int d) {
  std::string s(static_cast<std::size_t>(w), ' ');
  FillRealField(s.data(), v, w, d);
  return s;
}

std::string FreeFormInt(std::int64_t v) { return FormatI(v, 12); }

std::string FreeFormReal(float x) {
  std::string s;
  if (std::isnan(x)) {
    s = "NaN";
  } else if (std::isinf(x)) {
    s = x < 0 ? "-Infinity" : "Infinity";
  } else if (x == 0.0f) {
    s = std::signbit(x) ? "-0.000000" : "0.000000";
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(x));
    const char* e = std::strchr(buf, 'e');
    int exp10 = std::atoi(e + 1);
    if (exp10 >= -1 && exp10 <= 6) {
      // Fixed notation with 7 significant digits.
      std::snprintf(buf, sizeof buf, "%.*f", 6 - exp10, static_cast<double>(x));
      s = buf;
      if (exp10 == 6) s += '.';
    } else {
      std::string mant(buf, static_cast<std::size_t>(e - buf));
      char ebuf[16];
      std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
      s = mant + ebuf;
    }
  }
  if (s.size() < 16) s.insert(0, 16 - s.size(), ' ');
  return s;
}

// ---------------------------------------------------------------------------------------
// Input

namespace {

// What a blank after the sign of an integer is: a zero, nothing, or not allowed.
enum class Blanks { Zero, Skip, Refuse };

// A magnitude beyond 11 digits is refused, long before the sum could overflow.
constexpr std::int64_t kLargestMagnitude = 99999999999LL;

// An optional sign and the digits after it.
bool ParseSigned(std::string_view s, Blanks blanks, std::int64_t& out) {
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == ' ' && blanks != Blanks::Refuse) {
      if (blanks == Blanks::Skip) continue;
      c = '0';
    }
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > kLargestMagnitude) return false;
  }
  out = neg ? -v : v;
  return true;
}

}  // namespace

bool ParseIntField(std::string_view f, bool blank_zero, std::int64_t& out) {
  std::size_t lead = f.find_first_not_of(' ');
  if (lead == std::string_view::npos) lead = f.size();
  return ParseSigned(f.substr(lead), blank_zero ? Blanks::Zero : Blanks::Skip, out);
}

bool ParseIntToken(std::string_view t, std::int64_t& out) {
  std::size_t sign = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  if (t.size() == sign) return false;
  return ParseSigned(t, Blanks::Refuse, out);
}

bool ParseRealToken(std::string_view t, float& out) {
  std::string s(t);
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  for (char& c : s)
    if (c == 'D' || c == 'd') c = 'e';
  if (s.empty()) return false;
  char first = s[0] == '-' ? (s.size() > 1 ? s[1] : '\0') : s[0];
  if (!((first >= '0' && first <= '9') || first == '.')) return false;
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool StoreInt(const InItem& item, int sub, std::int64_t v) {
  switch (item.kind()) {
    case InItem::Kind::Int32:
    case InItem::Kind::Ints:
      if (v < INT32_MIN || v > INT32_MAX) return false;
      static_cast<std::int32_t*>(item.ptr())[sub] = static_cast<std::int32_t>(v);
      return true;
    case InItem::Kind::Int16:
    case InItem::Kind::Shorts:
      if (v < INT16_MIN || v > INT16_MAX) return false;
      static_cast<std::int16_t*>(item.ptr())[sub] = static_cast<std::int16_t>(v);
      return true;
    case InItem::Kind::Real:
      static_cast<float*>(item.ptr())[sub] = static_cast<float>(v);
      return true;
    default:
      throw std::logic_error("integer field read into a character item");
  }
}

}  // namespace mcexam
