// Versions made ahead, on a thread of their own.
#include "versions/versions_ahead.h"

#include <limits>
#include <system_error>

#include "versions/version_order.h"

namespace mcexam {

// The generator state is copied, so the versions made here draw from their own stream and leave
// the caller's state unmoved.
VersionsAhead::VersionsAhead(const RandomState& rng, const ExamTables& tab, Records& rec, int NQ,
                             int count)
    : rng_(rng),
      tab_(tab),
      rec_(rec),
      nq_(NQ < kMaxQuestions ? NQ : kMaxQuestions),
      count_(count > 0 ? count : 0),
      slots_(std::make_unique<Slot[]>(kAhead)) {
  try {
    maker_ = std::thread([this] { make(); });
  } catch (const std::system_error&) {
    // Without a thread, take() makes each version itself from the same state, so the sequence is
    // the same.
    alone_ = true;
  }
}

VersionsAhead::~VersionsAhead() {
  // Set before taken_ is raised, so that a maker released from its wait finds it at the next
  // check.
  stop_.store(true);
  // Wakes the maker if it waits for room.
  taken_.store(std::numeric_limits<int>::max() / 2);
  taken_.notify_all();
  if (maker_.joinable()) maker_.join();
}

void VersionsAhead::make() {
  // An order of at most 74 questions never reaches the record layer (only an order of more
  // than 4096 records writes a message), so this thread writes nothing.
  try {
    ExamVersion ver;
    for (int v = 0; v < count_; ++v) {
      if (stop_.load()) return;
      // Version v reuses the slot of version v - kAhead, so it waits until that one is taken:
      // version kAhead needs version 0 gone.
      if (v - taken_.load() >= kAhead) {
        // Waits until kRoom slots are free, not just one, which spares a wake-up per version.
        resume_at_.store(v - kAhead + kRoom);
        maker_waits_.store(true);
        for (int t; (t = taken_.load()) < resume_at_.load();) {
          if (stop_.load()) return;
          taken_.wait(t);
        }
        maker_waits_.store(false);
      }
      MakeVersion(rng_, tab_, rec_, ver, nq_, 1);
      Slot& slot = slots_[static_cast<std::size_t>(v % kAhead)];
      for (int p = 1; p <= nq_; ++p) slot.QV[p - 1] = static_cast<std::uint8_t>(ver.QV(p));
      for (int q = 1; q <= nq_; ++q)
        for (int k = 1; k <= kOptions; ++k)
          slot.AV[k - 1][q - 1] = static_cast<std::uint8_t>(ver.AV(k, q));
      made_.store(v + 1);
      // made_ is stored before caller_waits_ is read, while take() sets the flag before reading
      // made_, so one of them notices the other.
      if (caller_waits_.load() && v + 1 >= wanted_.load()) made_.notify_one();
    }
  } catch (...) {
    failed_ = std::current_exception();
    // Stored after failed_, so a caller that reads the negative count finds the exception in
    // place.
    made_.store(-1);
    made_.notify_one();
  }
}

void VersionsAhead::take(ExamVersion& ver) {
  if (alone_) {
    MakeVersion(rng_, tab_, rec_, ver, nq_, 1);
    ++taking_;
    return;
  }
  if (made_.load() <= taking_) {
    wanted_.store(taking_ + kBatch < count_ ? taking_ + kBatch : count_);
    caller_waits_.store(true);
    for (int m; (m = made_.load()) < wanted_.load();) {
      if (m < 0) std::rethrow_exception(failed_);
      made_.wait(m);
    }
    caller_waits_.store(false);
  }
  const Slot& slot = slots_[static_cast<std::size_t>(taking_ % kAhead)];
  for (int p = 1; p <= nq_; ++p) ver.QV(p) = slot.QV[p - 1];
  for (int q = 1; q <= nq_; ++q)
    for (int k = 1; k <= kOptions; ++k) ver.AV(k, q) = slot.AV[k - 1][q - 1];
  ++taking_;
  // Only after the copy, since this lets the maker overwrite the slot.
  taken_.store(taking_);
  if (maker_waits_.load() && taking_ >= resume_at_.load()) taken_.notify_one();
}

}  // namespace mcexam
