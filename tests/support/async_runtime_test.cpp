/*
 * Runs AsyncRuntime and TaskPool with real threads and checks where tasks run, how pools grow and
 * shrink, and when timers fire. Tasks report through atomics and promises, and wait_until_idle
 * marks the point where all started work is done and its results can be read. Many tasks capture
 * locals by reference, so those locals have to outlive the tasks.
 */
#include "support/async_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(AsyncRuntime, WaitsForTasksThatTasksStartOnEveryPool) {
  qv::support::AsyncRuntime runtime(2, 2);
  std::atomic<int> done{0};
  std::atomic<bool> blocking_ran_on_blocking_pool{false};
  runtime.spawn([&] {
    // Not yet due when the outer task ends, so reaching a count of 3 requires the idle wait to
    // cover pending timers as well as running tasks.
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
    // The body's result travels back to the worker that called: 42 if the body ran on a blocking
    // thread, -1 if not.
    value = runtime.run_blocking([&] { return runtime.on_blocking_thread() ? 42 : -1; });
  });
  runtime.wait_until_idle();
  EXPECT_EQ(value.load(), 42);
}

// Task bodies block on the network and on locks; one that does must never keep a quick task
// of the same pool waiting, however many threads the pool started with.
TEST(AsyncRuntime, AQuickTaskRunsWhileEveryThreadOfItsPoolIsHeld) {
  qv::support::AsyncRuntime runtime(2, 1);
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  // Six held tasks on each pool, against two and one starting threads, so both pools have to grow
  // before the quick tasks can run.
  for (int i = 0; i < 6; ++i) {
    runtime.spawn([released] { released.wait(); });
    runtime.spawn_blocking([released] { released.wait(); });
  }
  std::promise<void> quick_worker;
  std::promise<void> quick_blocking;
  runtime.spawn([&] { quick_worker.set_value(); });
  runtime.spawn_blocking([&] { quick_blocking.set_value(); });
  // The limit is reached only on failure; a pool that works lets the wait end as soon as the task
  // has run.
  EXPECT_EQ(quick_worker.get_future().wait_for(60s), std::future_status::ready);
  EXPECT_EQ(quick_blocking.get_future().wait_for(60s), std::future_status::ready);
  // Has to come before the idle wait, because the held tasks end only after it.
  release.set_value();
  runtime.wait_until_idle();
}

TEST(AsyncRuntime, ThreadsStartedForABusySpellEndOnceIdle) {
  std::atomic<int> ended{0};
  qv::support::TaskPool pool(1, [&] { ++ended; }, 5ms);
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  std::atomic<int> on_pool{0};
  for (int i = 0; i < 4; ++i) {
    pool.post([&, released] {
      if (pool.runs_on_this_thread()) ++on_pool;
      released.wait();
    });
  }
  // Each of the four tasks keeps its thread until the release, so four threads must exist as soon
  // as the posts have returned.
  EXPECT_GE(pool.thread_count(), 4u);
  release.set_value();
  const auto limit = std::chrono::steady_clock::now() + 60s;
  // Waits for both signs, since the callbacks for the four tasks and the end of the extra threads
  // need not come together.
  while ((ended < 4 || pool.thread_count() > 1) && std::chrono::steady_clock::now() < limit) {
    std::this_thread::yield();
  }
  EXPECT_EQ(pool.thread_count(), 1u);
  EXPECT_EQ(on_pool.load(), 4);
  EXPECT_FALSE(pool.runs_on_this_thread());
  std::atomic<bool> again{false};
  // The pool has to take new work after shrinking.
  pool.post([&] { again = true; });
  while (!again && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  EXPECT_TRUE(again.load());
}

TEST(AsyncRuntime, TimersRunInDueOrderAndPendingOnesAreDroppedAtDestruction) {
  std::atomic<int> order{0};
  std::atomic<int> first{0};
  std::atomic<int> second{0};
  std::atomic<bool> late_ran{false};
  {
    qv::support::AsyncRuntime runtime(1, 1);
    runtime.spawn_after(40ms, [&] { second = ++order; });
    // Started second but due first, at 10 ms against 40 ms, so it takes number 1 from the counter
    // and the other takes 2.
    runtime.spawn_after(10ms, [&] { first = ++order; });
    // Both have run before the runtime goes; waited for, so a loaded machine cannot drop them.
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (second == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(1ms);
    // Still pending when the block ends, so the runtime's destructor has to return without waiting
    // the hour or running the task.
    runtime.spawn_after(std::chrono::hours(1), [&] { late_ran = true; });
  }
  EXPECT_EQ(first.load(), 1);
  EXPECT_EQ(second.load(), 2);
  EXPECT_FALSE(late_ran.load());
}

}  // namespace
