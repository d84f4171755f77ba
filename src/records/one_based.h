// 1-based tables with bounds checks, so code reads like the tables it works on:
// ICQ(NCQ), IRQ(IG, IT), AV(K, Q). Storage is column-major, so a column such as
// AV(.,Q) is contiguous and can be handed on as a 1-based view.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>

namespace mcexam {

[[noreturn]] inline void IndexOutOfRange() { throw std::out_of_range("table index out of range"); }

// A 1-based view of contiguous elements.
template <class T>
class Span1 {
 public:
  Span1() = default;
  Span1(T* data, int size) : p_(data), n_(size) {}
  T& operator()(int i) const {
    if (i < 1 || i > n_) IndexOutOfRange();
    return p_[i - 1];
  }
  int size() const { return n_; }
  T* data() const { return p_; }
  // Elements first..last (1-based, inclusive) as a plain span.
  std::span<T> slice(int first, int last) const {
    if (last < first) return {};
    if (first < 1 || last > n_) IndexOutOfRange();
    return std::span<T>(p_ + (first - 1), static_cast<std::size_t>(last - first + 1));
  }
  operator Span1<const T>() const { return Span1<const T>(p_, n_); }  // NOLINT

 private:
  T* p_ = nullptr;
  int n_ = 0;
};

template <class T, int N>
class Table {
 public:
  static_assert(N > 0);
  Table() : a_{} {}
  explicit Table(const T& v) { a_.fill(v); }

  T& operator()(int i) {
    if (i < 1 || i > N) IndexOutOfRange();
    return a_[i - 1];
  }
  const T& operator()(int i) const {
    if (i < 1 || i > N) IndexOutOfRange();
    return a_[i - 1];
  }
  static constexpr int size() { return N; }
  void fill(const T& v) { a_.fill(v); }
  T* data() { return a_.data(); }
  const T* data() const { return a_.data(); }

  // Elements first..last (1-based, inclusive).
  std::span<T> slice(int first, int last) { return view().slice(first, last); }
  std::span<const T> slice(int first, int last) const { return view().slice(first, last); }
  Span1<T> view() { return Span1<T>(a_.data(), N); }
  Span1<const T> view() const { return Span1<const T>(a_.data(), N); }
  operator Span1<T>() { return view(); }              // NOLINT
  operator Span1<const T>() const { return view(); }  // NOLINT

 private:
  std::array<T, N> a_;
};

// Two-dimensional table T(I, J), I = 1..R, J = 1..C, column-major.
template <class T, int R, int C>
class Table2 {
 public:
  Table2() : a_{} {}
  T& operator()(int i, int j) { return a_[at(i, j)]; }
  const T& operator()(int i, int j) const { return a_[at(i, j)]; }
  // Column J as a 1-based view of R elements.
  Span1<T> column(int j) { return Span1<T>(a_.data() + at(1, j), R); }
  Span1<const T> column(int j) const { return Span1<const T>(a_.data() + at(1, j), R); }
  void fill(const T& v) { a_.fill(v); }
  T* data() { return a_.data(); }
  const T* data() const { return a_.data(); }
  static constexpr int rows() { return R; }
  static constexpr int cols() { return C; }

 private:
  static std::size_t at(int i, int j) {
    if (i < 1 || i > R || j < 1 || j > C) IndexOutOfRange();
    return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * R;
  }
  std::array<T, static_cast<std::size_t>(R) * C> a_;
};

// Three-dimensional table T(I, J, K), column-major.
template <class T, int R, int C, int P>
class Table3 {
 public:
  Table3() : a_{} {}
  T& operator()(int i, int j, int k) { return a_[at(i, j, k)]; }
  const T& operator()(int i, int j, int k) const { return a_[at(i, j, k)]; }
  void fill(const T& v) { a_.fill(v); }

 private:
  static std::size_t at(int i, int j, int k) {
    if (i < 1 || i > R || j < 1 || j > C || k < 1 || k > P) IndexOutOfRange();
    return static_cast<std::size_t>(i - 1) +
           static_cast<std::size_t>(R) *
               (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(C) * (k - 1));
  }
  std::array<T, static_cast<std::size_t>(R) * C * P> a_;
};

}  // namespace mcexam
