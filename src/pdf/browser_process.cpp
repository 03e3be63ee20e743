#include "pdf/browser_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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

struct SpawnSettings {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
};

}  // namespace

Result<BrowserProcess> BrowserProcess::start(const BrowserCommand& command) {
  Pipe out;
  Pipe err;
  QV_TRY_STATUS(open_pipe(out));
  QV_TRY_STATUS(open_pipe(err));

  SpawnSettings settings;
  posix_spawn_file_actions_adddup2(&settings.actions, out.write_end, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&settings.actions, err.write_end, STDERR_FILENO);
  // A group of its own lets the run end the browser with all its helpers at once. The signal
  // mask and dispositions of this process's threads must not leak into the browser.
  sigset_t empty_mask;
  sigemptyset(&empty_mask);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  sigaddset(&default_signals, SIGCHLD);
  posix_spawnattr_setflags(&settings.attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&settings.attributes, 0);
  posix_spawnattr_setsigmask(&settings.attributes, &empty_mask);
  posix_spawnattr_setsigdefault(&settings.attributes, &default_signals);

  const std::string program = command.program.string();
  std::vector<char*> argv;
  argv.reserve(command.arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : command.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int spawn_error = ::posix_spawn(&pid, program.c_str(), &settings.actions,
                                        &settings.attributes, argv.data(), environ);
  if (spawn_error != 0) {
    return failure(os_error_text(spawn_error));
  }
  close_fd(out.write_end);
  close_fd(err.write_end);
  ::fcntl(out.read_end, F_SETFL, O_NONBLOCK);
  ::fcntl(err.read_end, F_SETFL, O_NONBLOCK);
  BrowserProcess process(pid, std::exchange(out.read_end, -1), std::exchange(err.read_end, -1));
  return process;
}

BrowserProcess::BrowserProcess(pid_t pid, int stdout_fd, int stderr_fd)
    : pid_(pid),
      // Through syscall(): this C library's header declares pidfd_open without C linkage.
      pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))),
      stdout_fd_(stdout_fd),
      stderr_fd_(stderr_fd) {}

BrowserProcess::BrowserProcess(BrowserProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::exchange(other.pidfd_, -1)),
      stdout_fd_(std::exchange(other.stdout_fd_, -1)),
      stderr_fd_(std::exchange(other.stderr_fd_, -1)),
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
}

}  // namespace qv::pdf
