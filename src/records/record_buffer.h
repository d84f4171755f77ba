// The bytes of records on their way to a file or the screen: a buffer that records are
// formatted into in place, column by column, without a scratch string in between.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace mcexam {

class RecordBuffer {
 public:
  RecordBuffer() = default;
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  // Adds n bytes at the end and returns where they begin, for the caller to fill.
  char* extend(std::size_t n) {
    if (n > capacity_ - size_) grow(n);
    char* p = data_.get() + size_;
    size_ += n;
    return p;
  }
  void append(std::string_view s) {
    if (!s.empty()) std::memcpy(extend(s.size()), s.data(), s.size());
  }
  void append_blanks(std::size_t n) {
    if (n > 0) std::memset(extend(n), ' ', n);
  }
  // Makes room for n bytes in all, so that filling them allocates nothing more.
  void reserve(std::size_t n) {
    if (n > capacity_) reallocate(n);
  }
  // Gives the first n bytes up; the rest move to the front.
  void drop_front(std::size_t n) {
    if (n < size_) std::memmove(data_.get(), data_.get() + n, size_ - n);
    size_ = n < size_ ? size_ - n : 0;
  }
  void clear() { size_ = 0; }
  // The bytes as a string, the buffer left empty.
  std::string take() {
    std::string s(view());
    clear();
    return s;
  }

  std::string_view view() const { return {data_.get(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  void grow(std::size_t n) {
    std::size_t want = capacity_ < 256 ? 256 : capacity_ * 2;
    if (want < size_ + n) want = size_ + n;
    reallocate(want);
  }
  void reallocate(std::size_t n) {
    // Left uninitialized: every byte is written before it is used.
    auto bigger = std::make_unique_for_overwrite<char[]>(n);
    if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = n;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace mcexam
