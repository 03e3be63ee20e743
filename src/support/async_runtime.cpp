#include "support/async_runtime.h"

#include <algorithm>

namespace qv::support {

TaskPool::TaskPool(std::size_t thread_count, TaskEnded on_task_ended)
    : on_task_ended_(std::move(on_task_ended)) {
  const std::size_t count = std::max<std::size_t>(thread_count, 1);
  threads_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TaskPool::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

bool TaskPool::runs_on_this_thread() const {
  const auto self = std::this_thread::get_id();
  return std::any_of(threads_.begin(), threads_.end(),
                     [self](const std::thread& thread) { return thread.get_id() == self; });
}

void TaskPool::work() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Queued tasks still run when stopping: each of them owes somebody an answer.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
    on_task_ended_();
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
  for (std::size_t i = 0; i < dropped; ++i) task_ended();
  wait_until_idle();
}

void AsyncRuntime::spawn(Task task) {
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
  static AsyncRuntime* const runtime = new AsyncRuntime();
  return *runtime;
}

}  // namespace qv::support
