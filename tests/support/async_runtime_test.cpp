#include "support/async_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(AsyncRuntime, WaitsForTasksThatTasksStartOnEveryPool) {
  qv::support::AsyncRuntime runtime(2, 2);
  std::atomic<int> done{0};
  std::atomic<bool> blocking_ran_on_blocking_pool{false};
  runtime.spawn([&] {
    runtime.spawn_after(30ms, [&] { ++done; });
    runtime.spawn_blocking([&] {
      blocking_ran_on_blocking_pool = runtime.on_blocking_thread();
      std::this_thread::sleep_for(20ms);
      ++done;
    });
    ++done;
  });
  runtime.wait_until_idle();
  EXPECT_EQ(done.load(), 3);
  EXPECT_TRUE(blocking_ran_on_blocking_pool.load());
}

TEST(AsyncRuntime, RunBlockingHandsBackTheValueFromTheBlockingPool) {
  qv::support::AsyncRuntime runtime(1, 1);
  std::atomic<int> value{0};
  runtime.spawn([&] {
    value = runtime.run_blocking([&] { return runtime.on_blocking_thread() ? 42 : -1; });
  });
  runtime.wait_until_idle();
  EXPECT_EQ(value.load(), 42);
}

TEST(AsyncRuntime, TimersRunInDueOrderAndPendingOnesAreDroppedAtDestruction) {
  std::atomic<int> order{0};
  std::atomic<int> first{0};
  std::atomic<int> second{0};
  std::atomic<bool> late_ran{false};
  {
    qv::support::AsyncRuntime runtime(1, 1);
    runtime.spawn_after(40ms, [&] { second = ++order; });
    runtime.spawn_after(10ms, [&] { first = ++order; });
    std::this_thread::sleep_for(100ms);
    runtime.spawn_after(std::chrono::hours(1), [&] { late_ran = true; });
  }
  EXPECT_EQ(first.load(), 1);
  EXPECT_EQ(second.load(), 2);
  EXPECT_FALSE(late_ran.load());
}

}  // namespace
