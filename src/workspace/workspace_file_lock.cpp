#include "workspace/workspace_file_lock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "support/directories.h"
#include "support/file_text.h"
#include "support/os_error.h"
#include "support/unicode_trim.h"
#include "workspace/workspace_messages.h"

namespace qv::workspace {
namespace {

// Each holder opens the file anew, and flock belongs to the open file: two threads of one
// process wait for each other like two processes do, and only the holding thread may skip it.
thread_local int held_by_this_thread = 0;

// A holder that takes nothing: a nested sequence of the holding thread, or a workspace nobody
// writes through this process.
constexpr int kHoldsNothing = -2;

// The threads of this process take the lock in the order they asked for it. flock alone is no
// queue: a waiter polls, and a thread that releases and asks again at once takes it back before
// the waiter looks, so under steady use a waiter could give up while every holder is quick.
// Only the thread whose turn it is polls flock, against other processes.
struct Turns {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::uint64_t> waiting;
  std::uint64_t next_ticket = 0;
  bool taken = false;
};

Turns& turns() {
  static Turns shared;
  return shared;
}

bool take_turn(std::chrono::steady_clock::time_point deadline) {
  Turns& all = turns();
  std::unique_lock guard(all.mutex);
  const std::uint64_t ticket = all.next_ticket++;
  all.waiting.push_back(ticket);
  const bool mine = all.changed.wait_until(
      guard, deadline, [&] { return !all.taken && all.waiting.front() == ticket; });
  if (!mine) {
    std::erase(all.waiting, ticket);
    all.changed.notify_all();
    return false;
  }
  all.waiting.pop_front();
  all.taken = true;
  return true;
}

void end_turn() {
  Turns& all = turns();
  {
    const std::lock_guard guard(all.mutex);
    all.taken = false;
  }
  all.changed.notify_all();
}

// Opens the lock file for locking: for writing where the process may write, else as it is.
int open_lock_file(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0 || (errno != EACCES && errno != EROFS)) return fd;
  return ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

// "PID (NAME)" of this process, for those who wait while it holds the lock.
std::string holder_text() {
  const auto name = read_utf8_file("/proc/self/comm");
  const std::string_view trimmed =
      name ? support::trim_unicode_whitespace(*name) : std::string_view("unknown");
  return fmt::format("{} ({})", ::getpid(), trimmed);
}

// Best effort: a lock file that cannot be written still locks.
void record_holder(int fd) {
  const std::string text = holder_text();
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, text.data(), text.size(), 0);
}

std::string busy_message(const std::filesystem::path& file) {
  const auto holder = read_utf8_file(file);
  const std::string_view known =
      holder ? support::trim_unicode_whitespace(*holder) : std::string_view();
  if (known.empty() || known.size() > 200) {
    return fill_message(kFilesHeldByAnother, "path", file.native());
  }
  return fill_message(kFilesHeldByProcess, {{"holder", known}, {"path", file.native()}});
}

}  // namespace

WorkspaceFileLock::~WorkspaceFileLock() {
  if (fd_ == -1) return;
  --held_by_this_thread;
  if (fd_ < 0) return;
  ::close(fd_);
  end_turn();
}

Result<WorkspaceFileLock> lock_workspace_files(const std::filesystem::path& workspace_root,
                                               std::chrono::milliseconds wait) {
  if (held_by_this_thread > 0) {
    ++held_by_this_thread;
    return WorkspaceFileLock(kHoldsNothing);
  }
  QV_TRY_STATUS(create_storage_directory(workspace_root));
  const std::filesystem::path file = workspace_root / "workspace-files.lock";
  const int fd = open_lock_file(file);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ENOENT)) {
    ++held_by_this_thread;
    return WorkspaceFileLock(kHoldsNothing);
  }
  if (fd < 0) {
    return failure(
        fill_message(kOpenFileFailed, {{"path", file.native()}, {"cause", os_error_text(errno)}}));
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  if (!take_turn(deadline)) {
    ::close(fd);
    return failure(busy_message(file));
  }
  auto pause = std::chrono::milliseconds(1);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int cause = errno;
    if (cause == EINTR) continue;
    if (cause != EWOULDBLOCK) {
      ::close(fd);
      end_turn();
      return failure(
          fill_message(kLockFailed, {{"path", file.native()}, {"cause", os_error_text(cause)}}));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      end_turn();
      return failure(busy_message(file));
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  record_holder(fd);
  ++held_by_this_thread;
  return WorkspaceFileLock(fd);
}

}  // namespace qv::workspace
