// Fixed-length character fields: assignment pads with blanks or cuts on the right,
// comparison treats the shorter operand as blank-padded, substrings are 1-based.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mcexam {

// Blank-padded equality of two strings of any lengths.
inline bool SameText(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  if (a.compare(0, n, b.substr(0, n)) != 0) return false;
  std::string_view rest = a.size() > n ? a.substr(n) : b.substr(n);
  return rest.find_first_not_of(' ') == std::string_view::npos;
}

// Text without its trailing blanks.
inline std::string_view TrimRight(std::string_view s) {
  std::size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? s.substr(0, 0) : s.substr(0, end + 1);
}

// 1-based position of the first occurrence of `what` in `s`, 0 when absent.
inline int IndexOf(std::string_view s, std::string_view what) {
  std::size_t p = s.find(what);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

template <std::size_t N>
class Text {
 public:
  static_assert(N > 0);

  Text() { c_.fill(' '); }
  Text(std::string_view s) { assign(s); }  // NOLINT: implicit like a character assignment
  Text(const char* s) { assign(s); }       // NOLINT
  template <std::size_t M>
  Text(const Text<M>& t) {  // NOLINT
    assign(t.view());
  }

  Text& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  Text& operator=(const char* s) {
    assign(s);
    return *this;
  }
  template <std::size_t M>
  Text& operator=(const Text<M>& t) {
    assign(t.view());
    return *this;
  }

  static constexpr int size() { return static_cast<int>(N); }

  // Character i, 1-based.
  char& operator()(int i) { return c_[check(i) - 1]; }
  char operator()(int i) const { return c_[check(i) - 1]; }

  // Substring from column `first` to column `last`, both 1-based and inclusive.
  std::string_view operator()(int first, int last) const {
    check_range(first, last);
    return view().substr(static_cast<std::size_t>(first - 1),
                         static_cast<std::size_t>(last - first + 1));
  }

  // Assignment into a substring: the value is padded or cut to the substring's length.
  void set(int first, int last, std::string_view s) {
    check_range(first, last);
    std::size_t len = static_cast<std::size_t>(last - first + 1);
    for (std::size_t k = 0; k < len; ++k) c_[first - 1 + k] = k < s.size() ? s[k] : ' ';
  }

  std::string_view view() const { return std::string_view(c_.data(), N); }
  std::string_view trimmed() const { return TrimRight(view()); }
  std::string str() const { return std::string(view()); }
  char* data() { return c_.data(); }
  const char* data() const { return c_.data(); }

  bool starts_with(std::string_view s) const { return view().starts_with(s); }
  bool blank() const { return view().find_first_not_of(' ') == std::string_view::npos; }

  friend bool operator==(const Text& a, std::string_view b) { return SameText(a.view(), b); }
  friend bool operator==(const Text& a, const char* b) { return SameText(a.view(), b); }
  template <std::size_t M>
  friend bool operator==(const Text& a, const Text<M>& b) {
    return SameText(a.view(), b.view());
  }

 private:
  void assign(std::string_view s) {
    std::size_t n = std::min(s.size(), N);
    std::copy_n(s.data(), n, c_.data());
    std::fill(c_.begin() + static_cast<std::ptrdiff_t>(n), c_.end(), ' ');
  }
  static int check(int i) {
    if (i < 1 || i > static_cast<int>(N))
      throw std::out_of_range("character position out of range");
    return i;
  }
  static void check_range(int first, int last) {
    if (first < 1 || last > static_cast<int>(N) || last < first - 1)
      throw std::out_of_range("substring out of range");
  }

  std::array<char, N> c_;
};

}  // namespace mcexam
