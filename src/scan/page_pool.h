// Pages in parallel, results in order: a fixed pool of threads works through the pages, and
// the calling thread receives every page's result in page order, as soon as it and all the
// pages before it are done. Only a bounded number of results wait at any time (16 a thread),
// so a stack of thousands of pages never holds more than a few hundred of them in memory.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace mcexam::scan {

// The number of threads when none is asked for: one per core.
inline int DefaultThreads() {
  unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(std::min(n, 256u));
}

// Calls produce(i, worker) for every i in [0, count) on `threads` threads (worker is the
// thread's number, 0 .. threads - 1, so that each thread may keep state of its own), and
// consume(i, result) in the calling thread for i = 0, 1, 2, ... in order. When consume
// returns false no further page is started and no further result is consumed.
template <class Result>
void RunInOrder(std::size_t count, int threads,
                const std::function<Result(std::size_t index, int worker)>& produce,
                const std::function<bool(std::size_t index, Result&& result)>& consume) {
  threads = std::max(1, threads);
  // Results waiting for a slower page before them: enough that a thread held up (on a
  // machine shared with other work) does not soon stop all the others.
  const std::size_t window = 16 * static_cast<std::size_t>(threads) + 16;
  std::mutex mutex;
  std::condition_variable ready, room;
  std::vector<std::optional<Result>> slots(window);
  std::size_t next = 0;      // the next page to start
  std::size_t consumed = 0;  // pages handed to consume
  bool stop = false;

  auto work = [&](int worker) {
    for (;;) {
      std::size_t i;
      {
        std::unique_lock lock(mutex);
        room.wait(lock, [&] { return stop || next >= count || next < consumed + window; });
        if (stop || next >= count) return;
        i = next++;
      }
      Result r = produce(i, worker);
      {
        std::lock_guard lock(mutex);
        slots[i % window].emplace(std::move(r));
      }
      ready.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work, t);
  for (std::size_t i = 0; i < count; ++i) {
    std::optional<Result> r;
    {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return slots[i % window].has_value(); });
      r = std::move(slots[i % window]);
      slots[i % window].reset();
    }
    bool go_on = consume(i, std::move(*r));
    {
      std::lock_guard lock(mutex);
      consumed = i + 1;
      if (!go_on) stop = true;
    }
    room.notify_all();
    if (!go_on) break;
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  room.notify_all();
  for (std::thread& t : pool) t.join();
}

}  // namespace mcexam::scan
