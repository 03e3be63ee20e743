// AsyncRuntime: the host's own task runtime. A worker pool runs asynchronous commands and
// timers; a separate blocking pool takes the work that may hold a thread for long (printing a
// PDF, a workspace recovery). Task bodies block where the work blocks (a platform request, a
// relay stream of many minutes, a lock), so neither pool makes a task wait for a busy thread: a
// pool keeps a few threads and starts another whenever a task arrives while none is free; the
// extra ones end after a while without work. A quick command therefore answers in its usual
// time however many slow ones run. Thread-safe: any thread may spawn. Destroying the runtime
// drops timers that have not fired (and refuses new ones), waits for queued and running tasks
// and what they start, and joins every thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qv::support {

using Task = std::function<void()>;

// Threads taking tasks from one queue in order: `core_threads` always, more while tasks would
// otherwise wait, up to `max_threads`; a thread beyond the core ends after `keep_alive` idle.
class TaskPool {
 public:
  using TaskEnded = std::function<void()>;

  static constexpr std::size_t kMaxThreads = 256;
  static constexpr std::chrono::seconds kKeepAlive{30};

  TaskPool(std::size_t core_threads, TaskEnded on_task_ended,
           std::chrono::milliseconds keep_alive = kKeepAlive);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void post(Task task);
  bool runs_on_this_thread() const;
  std::size_t thread_count() const;

 private:
  void work();
  // Joins the threads that ended for lack of work; called without the lock.
  void join_retired();

  TaskEnded on_task_ended_;
  std::size_t core_threads_;
  std::chrono::milliseconds keep_alive_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
  std::list<std::thread> threads_;
  std::list<std::thread> retired_;
};

class AsyncRuntime {
 public:
  static constexpr std::size_t kDefaultWorkerThreads = 4;
  static constexpr std::size_t kDefaultBlockingThreads = 4;

  AsyncRuntime(std::size_t worker_threads = kDefaultWorkerThreads,
               std::size_t blocking_threads = kDefaultBlockingThreads);
  ~AsyncRuntime();
  AsyncRuntime(const AsyncRuntime&) = delete;
  AsyncRuntime& operator=(const AsyncRuntime&) = delete;

  // Runs the task on a worker thread.
  void spawn(Task task);
  // Runs the task on the blocking pool.
  void spawn_blocking(Task task);
  // Runs the task on a worker thread once the delay has passed; dropped once the runtime is
  // being destroyed.
  void spawn_after(std::chrono::milliseconds delay, Task task);

  // Starts `work` on the blocking pool; its value comes through the future. Dropping the future
  // does not wait for the work, so the work must own what it uses.
  template <typename Work>
  auto start_blocking(Work work) -> std::future<decltype(work())> {
    auto packaged = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
    auto outcome = packaged->get_future();
    spawn_blocking([packaged] { (*packaged)(); });
    return outcome;
  }

  // Runs `work` on the blocking pool and waits for its value; for a task on a worker thread
  // whose body must block.
  template <typename Work>
  auto run_blocking(Work work) -> decltype(work()) {
    return start_blocking(std::move(work)).get();
  }

  // Waits until no task is queued, running or waiting on a timer, including tasks that
  // running tasks start. qv-invoke uses it so a command's effects are complete when it exits.
  void wait_until_idle();
  // The same with a limit: false when tasks still run once it has passed.
  bool wait_until_idle_for(std::chrono::milliseconds limit);

  bool on_worker_thread() const { return workers_.runs_on_this_thread(); }
  bool on_blocking_thread() const { return blocking_.runs_on_this_thread(); }

 private:
  void task_started();
  void task_ended();
  void run_timers();

  std::mutex idle_mutex_;
  std::condition_variable idle_changed_;
  std::size_t outstanding_ = 0;

  std::mutex timer_mutex_;
  std::condition_variable timer_changed_;
  std::multimap<std::chrono::steady_clock::time_point, Task> timers_;
  bool timers_stopping_ = false;

  TaskPool blocking_;
  TaskPool workers_;
  std::thread timer_thread_;
};

// A runtime for the whole process, made on first use and never destroyed: its tasks end with
// the process.
AsyncRuntime& process_runtime();

}  // namespace qv::support
