// BrowserProcess: one started browser, owned for the length of a print run. The browser runs in
// a process group of its own, so ending the run ends every helper process it started too; its
// standard output and standard error go to pipes that the owner drains. The group's leader is
// a small process of the host's that runs the browser and ends the whole group when the host
// ends, so a host killed mid-print leaves no browser behind. Not thread-safe: one thread starts,
// polls and ends a process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/result.h"

namespace qv::pdf {

// A ready-to-start process: the executable and its arguments (no shell is involved).
struct BrowserCommand {
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

// How a finished process ended: its exit code, or none when a signal ended it.
struct ProcessExit {
  std::optional<int> code;
};

class BrowserProcess {
 public:
  // Starts the program with the caller's environment and current folder and standard input
  // inherited. Fails with the operating system's error text.
  static Result<BrowserProcess> start(const BrowserCommand& command);

  BrowserProcess(BrowserProcess&& other) noexcept;
  BrowserProcess& operator=(BrowserProcess&&) = delete;
  BrowserProcess(const BrowserProcess&) = delete;
  BrowserProcess& operator=(const BrowserProcess&) = delete;
  // Ends the whole process group and collects the browser, if that has not happened yet.
  ~BrowserProcess();

  // Asks, without waiting, whether the browser has ended. No value: still running. The browser
  // is not collected by this query, so its group id stays reserved until end().
  Result<std::optional<ProcessExit>> poll_exit();

  // Sleeps for the interval, or less when the browser ends meanwhile: its end is noticed at
  // once instead of at the next poll. Without a process descriptor it simply sleeps.
  void wait_up_to(std::chrono::milliseconds interval) const;

  // Moves whatever the browser has written so far into the captured output. A browser that
  // fills a pipe nobody reads would stall, so the run loop calls this on every poll.
  void drain_output();

  // Kills every process of the group, collects the browser and closes the pipes after reading
  // what is left in them (bounded by a short grace period, in case something outside the group
  // still holds a pipe open). Safe to call more than once.
  void end();

  const std::string& captured_stdout() const { return stdout_bytes_; }
  const std::string& captured_stderr() const { return stderr_bytes_; }

 private:
  BrowserProcess(pid_t pid, int stdout_fd, int stderr_fd, int host_link_fd);

  pid_t pid_ = -1;
  int pidfd_ = -1;  // readable once the browser has ended; -1 where the kernel has none
  int stdout_fd_ = -1;
  int stderr_fd_ = -1;
  int host_link_fd_ = -1;  // while open, the browser's group lives
  std::string stdout_bytes_;
  std::string stderr_bytes_;
};

}  // namespace qv::pdf
