// Versions made ahead: the versions 1, 2, ... of a run made on a thread of their own while
// the caller does other work, and handed over in order. Each is what MakeVersion makes
// from the generator state that the one before it left, so they are the versions the
// caller would have made itself, one after another.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>

#include "records/records.h"
#include "tables/exam_tables.h"
#include "tables/random_state.h"

namespace mcexam {

class VersionsAhead {
 public:
  // Starts making `count` versions of an NQ-question bank (NQ <= 74) from the generator
  // state `rng`, at most a fixed number ahead of the versions taken. `tab` must keep its
  // bank structure until the last version is made.
  VersionsAhead(const RandomState& rng, const ExamTables& tab, Records& rec, int NQ, int count);
  // Stops making versions; those not taken are dropped.
  ~VersionsAhead();
  VersionsAhead(const VersionsAhead&) = delete;
  VersionsAhead& operator=(const VersionsAhead&) = delete;

  // The next version into `ver`: version 1 first. No more than `count` are taken.
  void take(ExamVersion& ver);
  // The generator state after the last of the `count` versions, once all are taken.
  const RandomState& state_after() const { return rng_; }

 private:
  // A version as its slot keeps it: bank numbers and option numbers fit in a byte.
  struct Slot {
    std::uint8_t QV[kMaxQuestions];
    std::uint8_t AV[kOptions][kMaxQuestions];
  };
  static constexpr int kAhead = 1024;
  // A maker that has run out of room waits until this many slots are free again, so that
  // the two threads do not wake each other for every version.
  static constexpr int kRoom = 256;
  // A caller that has run out of versions waits until this many more are made (or all).
  static constexpr int kBatch = 64;

  void make();

  RandomState rng_;
  const ExamTables& tab_;
  Records& rec_;
  int nq_;
  int count_;
  std::unique_ptr<Slot[]> slots_;
  std::atomic<int> made_{0};   // versions made so far; -1 when making them failed
  std::atomic<int> taken_{0};  // versions taken so far
  std::atomic<bool> stop_{false};
  // Who waits for whom: the caller for a version (made_), the maker for room (taken_ to
  // reach resume_at_). Each side wakes the other only when it waits.
  std::atomic<bool> caller_waits_{false};
  std::atomic<bool> maker_waits_{false};
  std::atomic<int> resume_at_{0};
  std::atomic<int> wanted_{0};  // the versions the waiting caller waits for
  std::exception_ptr failed_;
  int taking_ = 0;     // the caller's count of versions taken
  bool alone_ = false;  // no thread could be started: each version is made when taken
  std::thread maker_;
};

}  // namespace mcexam
