// The items of the record layer's statements: what a write takes (values, and arrays
// passed element by element with ints(), shorts(), reals() or chars()) and what a read fills
// (references to variables and arrays). Callers use these through the statements of
// records.h; an item list can also be built ahead and handed over as a whole.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "records/fixed_text.h"

namespace mcexam {

// ---------------------------------------------------------------------------------------
// Items of a write statement. Scalars convert implicitly; arrays are passed with ints(),
// shorts(), reals() or chars() so that each element is one item.

struct IntsArg {
  const std::int32_t* p;
  int n;
};
struct ShortsArg {
  const std::int16_t* p;
  int n;
};
struct RealsArg {
  const float* p;
  int n;
};
struct CharsArg {
  const char* p;
  int n;
};

// Items of a read statement: references to the variables to fill.
struct IntsRef {
  std::int32_t* p;
  int n;
};
struct ShortsRef {
  std::int16_t* p;
  int n;
};
struct CharsRef {
  char* p;
  int n;
};
// ints(), shorts(), reals() and chars() pass every element of an array (or a slice of a
// table) as one item; on a mutable array they can also be read into.
inline IntsRef ints(std::span<std::int32_t> s) { return {s.data(), static_cast<int>(s.size())}; }
inline IntsArg ints(std::span<const std::int32_t> s) {
  return {s.data(), static_cast<int>(s.size())};
}
// clang-format off
template <class C>
  requires std::convertible_to<C&, std::span<std::int32_t>>
IntsRef ints(C& c) {
  return ints(std::span<std::int32_t>(c));
}
template <class C>
  requires std::convertible_to<const C&, std::span<const std::int32_t>>
IntsArg ints(const C& c) {
  return ints(std::span<const std::int32_t>(c));
}

inline ShortsRef shorts(std::span<std::int16_t> s) { return {s.data(), static_cast<int>(s.size())}; }
inline ShortsArg shorts(std::span<const std::int16_t> s) {
  return {s.data(), static_cast<int>(s.size())};
}
template <class C>
  requires std::convertible_to<C&, std::span<std::int16_t>>
ShortsRef shorts(C& c) {
  return shorts(std::span<std::int16_t>(c));
}
template <class C>
  requires std::convertible_to<const C&, std::span<const std::int16_t>>
ShortsArg shorts(const C& c) {
  return shorts(std::span<const std::int16_t>(c));
}
// clang-format on

inline RealsArg reals(std::span<const float> s) { return {s.data(), static_cast<int>(s.size())}; }

// Each character is one item (a CHARACTER*1 array).
inline CharsArg chars(std::string_view s) { return {s.data(), static_cast<int>(s.size())}; }
inline CharsArg chars(const char* s) { return chars(std::string_view(s)); }
inline CharsArg chars(const std::string& s) { return chars(std::string_view(s)); }
template <std::size_t N>
CharsArg chars(const Text<N>& t) {
  return {t.data(), static_cast<int>(N)};
}
inline CharsRef chars(std::span<char> s) { return {s.data(), static_cast<int>(s.size())}; }
template <std::size_t N>
CharsRef chars(Text<N>& t) {
  return {t.data(), static_cast<int>(N)};
}

class OutItem {
 public:
  enum class Kind : std::uint8_t { Int, Real, Double, Str, Char, Ints, Shorts, Reals, Chars };

  // clang-format off
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool>)
  OutItem(T v) : kind_(Kind::Int), i_(static_cast<std::int64_t>(v)) {}  // NOLINT
  // clang-format on
  OutItem(float v) : kind_(Kind::Real), r_(v) {}     // NOLINT
  OutItem(double v) : kind_(Kind::Double), r_(v) {}  // NOLINT
  OutItem(char c) : kind_(Kind::Char), ch_(c) {}     // NOLINT
  OutItem(std::string_view s)
      : kind_(Kind::Str), p_(s.data()), n_(static_cast<int>(s.size())) {}  // NOLINT
  OutItem(const char* s) : OutItem(std::string_view(s)) {}                 // NOLINT
  OutItem(const std::string& s) : OutItem(std::string_view(s)) {}          // NOLINT
  template <std::size_t N>
  OutItem(const Text<N>& t) : OutItem(t.view()) {}                 // NOLINT
  OutItem(IntsArg a) : kind_(Kind::Ints), p_(a.p), n_(a.n) {}      // NOLINT
  OutItem(ShortsArg a) : kind_(Kind::Shorts), p_(a.p), n_(a.n) {}  // NOLINT
  OutItem(RealsArg a) : kind_(Kind::Reals), p_(a.p), n_(a.n) {}    // NOLINT
  OutItem(CharsArg a) : kind_(Kind::Chars), p_(a.p), n_(a.n) {}    // NOLINT
  OutItem(IntsRef a) : kind_(Kind::Ints), p_(a.p), n_(a.n) {}      // NOLINT
  OutItem(ShortsRef a) : kind_(Kind::Shorts), p_(a.p), n_(a.n) {}  // NOLINT
  OutItem(CharsRef a) : kind_(Kind::Chars), p_(a.p), n_(a.n) {}    // NOLINT

  Kind kind() const { return kind_; }
  // The number of items this stands for: every element of an array, else one.
  int elements() const {
    return kind_ == Kind::Ints || kind_ == Kind::Shorts || kind_ == Kind::Reals ||
                   kind_ == Kind::Chars
               ? n_
               : 1;
  }
  std::int64_t int_value() const { return i_; }
  double real_value() const { return r_; }
  char char_value() const { return ch_; }
  const void* ptr() const { return p_; }
  int count() const { return n_; }

 private:
  Kind kind_;
  std::int64_t i_ = 0;
  double r_ = 0;
  char ch_ = ' ';
  const void* p_ = nullptr;
  int n_ = 0;
};

class InItem {
 public:
  enum class Kind : std::uint8_t { Int32, Int16, Real, Str, Ints, Shorts, Chars, Texts };
  InItem(std::int32_t& v) : kind_(Kind::Int32), p_(&v), n_(1) {}  // NOLINT
  InItem(std::int16_t& v) : kind_(Kind::Int16), p_(&v), n_(1) {}  // NOLINT
  InItem(float& v) : kind_(Kind::Real), p_(&v), n_(1) {}          // NOLINT
  InItem(char& c) : kind_(Kind::Str), p_(&c), n_(1) {}            // NOLINT
  template <std::size_t N>
  InItem(Text<N>& t) : kind_(Kind::Str), p_(t.data()), n_(static_cast<int>(N)) {}  // NOLINT
  InItem(IntsRef r) : kind_(Kind::Ints), p_(r.p), n_(r.n) {}                       // NOLINT
  InItem(ShortsRef r) : kind_(Kind::Shorts), p_(r.p), n_(r.n) {}                   // NOLINT
  InItem(CharsRef r) : kind_(Kind::Chars), p_(r.p), n_(r.n) {}                     // NOLINT
  // An array of fixed-length texts, each element one item (a CHARACTER*N array).
  template <std::size_t N, std::size_t K>
  InItem(std::array<Text<N>, K>& a)  // NOLINT
      : kind_(Kind::Texts),
        p_(a.data()->data()),
        n_(static_cast<int>(K)),
        len_(static_cast<int>(N)) {
    static_assert(sizeof(Text<N>) == N, "the texts of the array lie end to end");
  }

  Kind kind() const { return kind_; }
  // The number of items this stands for: every element of an array, else one.
  int elements() const {
    return kind_ == Kind::Ints || kind_ == Kind::Shorts || kind_ == Kind::Chars ||
                   kind_ == Kind::Texts
               ? n_
               : 1;
  }
  void* ptr() const { return p_; }
  int count() const { return n_; }
  int length() const { return len_; }  // of each text of a Texts item

 private:
  Kind kind_;
  void* p_;
  int n_;
  int len_ = 0;
};

}  // namespace mcexam
