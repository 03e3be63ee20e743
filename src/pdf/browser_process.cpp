#include "pdf/browser_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "support/os_error.h"

extern char** environ;

namespace qv::pdf {
namespace {

constexpr std::chrono::milliseconds kPipeGracePeriod{2000};

void close_fd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// Reads what is available without blocking. Returns false once the writer side is closed.
bool read_available(int fd, std::string& into) {
  char buffer[16384];
  while (true) {
    const ssize_t count = ::read(fd, buffer, sizeof(buffer));
    if (count > 0) {
      into.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count == 0) {
      return false;
    }
    if (errno == EINTR) {
      continue;
    }
    // EAGAIN: nothing more for now. Any other error ends reading, keeping what was read.
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  ~Pipe() {
    close_fd(read_end);
    close_fd(write_end);
  }
};

Status open_pipe(Pipe& pipe) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return failure(os_error_text(errno));
  }
  pipe.read_end = fds[0];
  pipe.write_end = fds[1];
  return {};
}

// The descriptors the printing process keeps, at fixed numbers.
constexpr int kReportFd = 3;
constexpr int kHostFd = 4;

// The printing process, forked from the host: the group's leader, which runs the browser as
// its child and mirrors how it ends. When the host ends, however it ends, the host's end of
// `host` closes, and the leader ends the whole group, so a killed host leaves no browser
// printing (a browser started through a wrapper script would outlive a signal sent to the
// script alone). Only calls that are safe between fork and exec run here: the host has other
// threads. A failure to start is written to `report` as its errno.
[[noreturn]] void lead_browser_group(const char* program, char* const* argv, int out, int err,
                                     int report, int host_end, pid_t host) {
  ::setpgid(0, 0);
  if (::getppid() != host) ::_exit(127);
  // Nothing of the host's stays open here: a copy of a locked file would keep its lock held.
  const int report_copy = ::fcntl(report, F_DUPFD, kHostFd + 1);
  const int host_copy = ::fcntl(host_end, F_DUPFD, kHostFd + 1);
  if (report_copy < 0 || host_copy < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
      ::dup2(err, STDERR_FILENO) < 0 || ::dup2(report_copy, kReportFd) < 0 ||
      ::dup2(host_copy, kHostFd) < 0) {
    ::_exit(127);
  }
  ::close_range(kHostFd + 1, ~0U, 0);
  ::fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
  ::fcntl(kHostFd, F_SETFD, FD_CLOEXEC);
  // The signal mask and dispositions of the host's threads must not leak into the browser.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &default_action, nullptr);
  ::sigaction(SIGCHLD, &default_action, nullptr);
  sigset_t empty_mask;
  sigemptyset(&empty_mask);
  ::sigprocmask(SIG_SETMASK, &empty_mask, nullptr);

  const pid_t browser = ::fork();
  if (browser == 0) {
    ::execve(program, argv, environ);
    const int cause = errno;
    (void)!::write(kReportFd, &cause, sizeof cause);
    ::_exit(127);
  }
  if (browser < 0) {
    const int cause = errno;
    (void)!::write(kReportFd, &cause, sizeof cause);
    ::_exit(127);
  }
  ::close(kReportFd);
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, browser, 0));
  pollfd watched[2] = {{kHostFd, POLLIN, 0}, {ended, POLLIN, 0}};
  while (true) {
    if (::poll(watched, ended >= 0 ? 2 : 1, ended >= 0 ? -1 : 100) < 0 && errno != EINTR) break;
    if (watched[0].revents != 0) break;
    int status = 0;
    const pid_t done = ::waitpid(browser, &status, WNOHANG);
    if (done == browser && WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
    if (done == browser) ::kill(0, SIGKILL);
  }
  ::kill(0, SIGKILL);
  ::_exit(127);
}

}  // namespace

Result<BrowserProcess> BrowserProcess::start(const BrowserCommand& command) {
  Pipe out;
  Pipe err;
  QV_TRY_STATUS(open_pipe(out));
  QV_TRY_STATUS(open_pipe(err));

  const std::string program = command.program.string();
  std::vector<char*> argv;
  argv.reserve(command.arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : command.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);

  // Closed by the browser's exec; a failed start writes its errno here first.
  Pipe report;
  QV_TRY_STATUS(open_pipe(report));
  // Open on the host's side for as long as the browser may run.
  Pipe host_link;
  QV_TRY_STATUS(open_pipe(host_link));
  const pid_t host = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return failure(os_error_text(errno));
  if (pid == 0) {
    lead_browser_group(program.c_str(), argv.data(), out.write_end, err.write_end, report.write_end,
                       host_link.read_end, host);
  }
  // Set on both sides, so that the group exists whichever side gets there first.
  ::setpgid(pid, pid);
  close_fd(report.write_end);
  close_fd(host_link.read_end);
  int cause = 0;
  ssize_t got = 0;
  do {
    got = ::read(report.read_end, &cause, sizeof cause);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof cause)) {
    int ignored = 0;
    ::waitpid(pid, &ignored, 0);
    return failure(os_error_text(cause));
  }
  close_fd(out.write_end);
  close_fd(err.write_end);
  ::fcntl(out.read_end, F_SETFL, O_NONBLOCK);
  ::fcntl(err.read_end, F_SETFL, O_NONBLOCK);
  BrowserProcess process(pid, std::exchange(out.read_end, -1), std::exchange(err.read_end, -1),
                         std::exchange(host_link.write_end, -1));
  return process;
}

BrowserProcess::BrowserProcess(pid_t pid, int stdout_fd, int stderr_fd, int host_link_fd)
    : pid_(pid),
      // Through syscall(): this C library's header declares pidfd_open without C linkage.
      pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))),
      stdout_fd_(stdout_fd),
      stderr_fd_(stderr_fd),
      host_link_fd_(host_link_fd) {}

BrowserProcess::BrowserProcess(BrowserProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::exchange(other.pidfd_, -1)),
      stdout_fd_(std::exchange(other.stdout_fd_, -1)),
      stderr_fd_(std::exchange(other.stderr_fd_, -1)),
      host_link_fd_(std::exchange(other.host_link_fd_, -1)),
      stdout_bytes_(std::move(other.stdout_bytes_)),
      stderr_bytes_(std::move(other.stderr_bytes_)) {}

BrowserProcess::~BrowserProcess() { end(); }

Result<std::optional<ProcessExit>> BrowserProcess::poll_exit() {
  siginfo_t info{};
  // WNOWAIT leaves the browser a zombie, so its pid (the group id) cannot be reused before
  // end() has signalled the group.
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    return failure(os_error_text(errno));
  }
  if (info.si_pid == 0) {
    return std::optional<ProcessExit>{};
  }
  if (info.si_code == CLD_EXITED) {
    return std::optional<ProcessExit>{ProcessExit{info.si_status}};
  }
  return std::optional<ProcessExit>{ProcessExit{std::nullopt}};
}

void BrowserProcess::wait_up_to(std::chrono::milliseconds interval) const {
  if (pidfd_ < 0) {
    std::this_thread::sleep_for(interval);
    return;
  }
  const auto until = std::chrono::steady_clock::now() + interval;
  while (true) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return;
    }
    pollfd ended{pidfd_, POLLIN, 0};
    const int ready = ::poll(&ended, 1, static_cast<int>(left.count()));
    if (ready > 0) {
      return;
    }
    if (ready < 0 && errno != EINTR) {
      std::this_thread::sleep_for(left);
      return;
    }
  }
}

void BrowserProcess::drain_output() {
  if (stdout_fd_ >= 0 && !read_available(stdout_fd_, stdout_bytes_)) {
    close_fd(stdout_fd_);
  }
  if (stderr_fd_ >= 0 && !read_available(stderr_fd_, stderr_bytes_)) {
    close_fd(stderr_fd_);
  }
}

void BrowserProcess::end() {
  if (pid_ > 0) {
    ::killpg(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + kPipeGracePeriod;
  while (true) {
    drain_output();
    if (stdout_fd_ < 0 && stderr_fd_ < 0) {
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    pollfd fds[2] = {{stdout_fd_, POLLIN, 0}, {stderr_fd_, POLLIN, 0}};
    ::poll(fds, 2, static_cast<int>(left.count()));
  }
  close_fd(stdout_fd_);
  close_fd(stderr_fd_);
  close_fd(pidfd_);
  close_fd(host_link_fd_);
}

}  // namespace qv::pdf
