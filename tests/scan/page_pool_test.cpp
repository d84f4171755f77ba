// Pages in parallel, results in order: every page once, handed over in page order whatever
// the threads' speeds, a bounded number waiting, and a stop that starts nothing more.
#include "scan/page_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace mcexam::scan {
namespace {

TEST(PagePool, ResultsInPageOrderWithAnyNumberOfThreads) {
  for (int threads : {1, 2, 8}) {
    std::vector<std::atomic<int>> produced(200);
    std::atomic<int> running{0}, most_running{0};
    std::vector<std::string> order;
    RunInOrder<std::string>(
        200, threads,
        [&](std::size_t i, int worker) {
          EXPECT_GE(worker, 0);
          EXPECT_LT(worker, threads);
          int now = ++running;
          for (int m = most_running; now > m && !most_running.compare_exchange_weak(m, now);) {
          }
          // Some pages take much longer than others.
          if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
          ++produced[i];
          --running;
          return "page " + std::to_string(i);
        },
        [&](std::size_t i, std::string&& r) {
          EXPECT_EQ(r, "page " + std::to_string(i));
          order.push_back(r);
          return true;
        });
    ASSERT_EQ(order.size(), 200u) << threads;
    for (std::size_t i = 0; i < 200; ++i) {
      EXPECT_EQ(order[i], "page " + std::to_string(i));
      EXPECT_EQ(produced[i], 1) << i;
    }
    EXPECT_LE(most_running, threads);
  }
}

TEST(PagePool, ABoundedNumberOfResultsWaits) {
  // The consumer is slow: the threads run ahead of it by at most the window, not through
  // the whole stack.
  std::atomic<std::size_t> started{0};
  std::size_t most_ahead = 0;
  RunInOrder<int>(
      300, 4,
      [&](std::size_t i, int) {
        std::size_t s = ++started;
        (void)s;
        return static_cast<int>(i);
      },
      [&](std::size_t i, int&&) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        most_ahead = std::max(most_ahead, started.load() - i);
        return true;
      });
  EXPECT_LE(most_ahead, 16u * 4 + 16 + 1);
}

TEST(PagePool, AStopStartsNoFurtherPage) {
  std::atomic<std::size_t> started{0};
  std::vector<std::size_t> consumed;
  RunInOrder<std::size_t>(
      1000, 3,
      [&](std::size_t i, int) {
        ++started;
        return i;
      },
      [&](std::size_t i, std::size_t&&) {
        consumed.push_back(i);
        return i < 9;
      });
  EXPECT_EQ(consumed.size(), 10u);
  EXPECT_LE(started, 10u + 16 * 3 + 16);
  // Nothing to do is done at once.
  RunInOrder<int>(
      0, 4, [](std::size_t, int) { return 0; },
      [](std::size_t, int&&) {
        ADD_FAILURE();
        return true;
      });
}

}  // namespace
}  // namespace mcexam::scan
