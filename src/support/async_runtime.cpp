/*
 * Runs tasks on two thread pools, with one more thread that hands delayed tasks to the worker pool
 * when they fall due. Each pool has its own queue and grows when queued tasks outnumber idle
 * threads; surplus threads retire after a quiet period. The runtime counts a task before it is
 * queued and uncounts it after it has run, and waiting for idle means waiting for that count to
 * reach zero. A delayed task is counted from the moment it is scheduled.
 */
#include "support/async_runtime.h"

#include <algorithm>

namespace qv::support {

namespace {

// The pool whose thread this is, so that a thread can tell which pool it belongs to without
// looking at the pool's changing list of threads.
thread_local const TaskPool* current_pool = nullptr;

}  // namespace

TaskPool::TaskPool(std::size_t core_threads, TaskEnded on_task_ended,
                   std::chrono::milliseconds keep_alive)
    : on_task_ended_(std::move(on_task_ended)),
      core_threads_(std::max<std::size_t>(core_threads, 1)),
      keep_alive_(keep_alive) {
  // The new threads block on this mutex in work() until the list is complete.
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < core_threads_; ++i) threads_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Tasks still running may start more threads; join until none is left.
  for (;;) {
    // The threads are moved out under the lock but joined without it, because a thread that is
    // finishing needs the mutex to drain the queue and leave.
    std::list<std::thread> ending;
    {
      std::lock_guard lock(mutex_);
      ending.splice(ending.end(), threads_);
      ending.splice(ending.end(), retired_);
    }
    if (ending.empty()) return;
    for (std::thread& thread : ending) thread.join();
  }
}

void TaskPool::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    // With one idle thread and one task still queued, a second post makes the queue 2 against 1
    // and starts a thread. At kMaxThreads the task just waits its turn.
    if (queue_.size() > idle_ && threads_.size() < kMaxThreads) {
      threads_.emplace_back([this] { work(); });
    }
  }
  wake_.notify_one();
  join_retired();
}

bool TaskPool::runs_on_this_thread() const { return current_pool == this; }

std::size_t TaskPool::thread_count() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void TaskPool::join_retired() {
  std::list<std::thread> ended;
  {
    std::lock_guard lock(mutex_);
    ended.swap(retired_);
  }
  for (std::thread& thread : ended) thread.join();
}

void TaskPool::work() {
  current_pool = this;
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    // The result is false only when the keep-alive time has passed with an empty queue and no
    // stop.
    const bool woken =
        wake_.wait_for(lock, keep_alive_, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty()) {
      // Queued tasks still run when stopping: each of them owes somebody an answer.
      if (stopping_) return;
      // A thread cannot join itself, so it moves its own handle to retired_ for a later post or
      // the destructor to join. The core threads stay.
      if (!woken && threads_.size() > core_threads_) {
        const auto self = std::ranges::find_if(
            threads_, [](const std::thread& t) { return t.get_id() == std::this_thread::get_id(); });
        retired_.splice(retired_.end(), threads_, self);
        return;
      }
      continue;
    }
    Task task = std::move(queue_.front());
    queue_.pop_front();
    // The task runs unlocked, so it may post to this pool itself.
    lock.unlock();
    task();
    on_task_ended_();
    lock.lock();
  }
}

AsyncRuntime::AsyncRuntime(std::size_t worker_threads, std::size_t blocking_threads)
    : blocking_(blocking_threads, [this] { task_ended(); }),
      workers_(worker_threads, [this] { task_ended(); }),
      timer_thread_([this] { run_timers(); }) {}

AsyncRuntime::~AsyncRuntime() {
  std::size_t dropped = 0;
  {
    std::lock_guard lock(timer_mutex_);
    timers_stopping_ = true;
    dropped = timers_.size();
    timers_.clear();
  }
  timer_changed_.notify_all();
  timer_thread_.join();
  // Dropped timers were counted when scheduled and will never run; without this the wait below
  // would not end.
  for (std::size_t i = 0; i < dropped; ++i) task_ended();
  wait_until_idle();
}

void AsyncRuntime::spawn(Task task) {
  // Counting comes before posting, since the task could otherwise end before it was counted.
  task_started();
  workers_.post(std::move(task));
}

void AsyncRuntime::spawn_blocking(Task task) {
  task_started();
  blocking_.post(std::move(task));
}

void AsyncRuntime::spawn_after(std::chrono::milliseconds delay, Task task) {
  {
    std::lock_guard lock(timer_mutex_);
    // Once stopping, the task is discarded uncounted. Counting under the timer lock keeps the
    // destructor's number of dropped timers in step with the count.
    if (timers_stopping_) return;
    task_started();
    timers_.emplace(std::chrono::steady_clock::now() + delay, std::move(task));
  }
  timer_changed_.notify_all();
}

void AsyncRuntime::wait_until_idle() {
  std::unique_lock lock(idle_mutex_);
  idle_changed_.wait(lock, [this] { return outstanding_ == 0; });
}

bool AsyncRuntime::wait_until_idle_for(std::chrono::milliseconds limit) {
  std::unique_lock lock(idle_mutex_);
  return idle_changed_.wait_for(lock, limit, [this] { return outstanding_ == 0; });
}

void AsyncRuntime::task_started() {
  std::lock_guard lock(idle_mutex_);
  ++outstanding_;
}

void AsyncRuntime::task_ended() {
  std::lock_guard lock(idle_mutex_);
  if (--outstanding_ == 0) idle_changed_.notify_all();
}

void AsyncRuntime::run_timers() {
  std::unique_lock lock(timer_mutex_);
  while (!timers_stopping_) {
    if (timers_.empty()) {
      timer_changed_.wait(lock);
      continue;
    }
    // The loop looks at the first entry again after every wake, because a timer added meanwhile
    // may be due sooner.
    const auto due = timers_.begin()->first;
    if (std::chrono::steady_clock::now() < due) {
      timer_changed_.wait_until(lock, due);
      continue;
    }
    Task task = std::move(timers_.begin()->second);
    timers_.erase(timers_.begin());
    // The timer's count passes to the worker task: counted once, ended once.
    workers_.post(std::move(task));
  }
}

AsyncRuntime& process_runtime() {
  // The runtime is never deleted, so process exit does not run its destructor or wait for its
  // tasks.
  static AsyncRuntime* const runtime = new AsyncRuntime();
  return *runtime;
}

}  // namespace qv::support
