/*
 * Starts a program by fork and execve and learns from a pipe whether the exec worked. The path
 * search, argument vector and mask are prepared before the fork, which leaves the child only
 * async-signal-safe calls. The parent blocks on the pipe until the child has become the other
 * program or reported an errno. On success the caller owns the returned process id and must reap
 * it.
 */
#include "platform/user_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/private_files.h"

extern char** environ;

namespace qv::platform {
namespace {

// The file PATH names for `name`, found before the fork: the child may only make calls that
// are safe after a fork in a process with threads.
Result<std::string> find_on_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    // Without a further colon the end is the string's size, and an empty entry means the current
    // folder: "/a::/b" tries /a, then ".", then /b.
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = end == start ? "." : folders.substr(start, end - start);
    const std::string candidate = (std::filesystem::path(folder) / name).string();
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return failure(std::strerror(ENOENT));
}

}  // namespace

Result<pid_t> start_user_process(const UserProcess& process) {
  const std::string program =
      process.search_path ? QV_TRY(find_on_path(process.program)) : process.program;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(process.program.c_str()));
  for (const std::string& argument : process.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const mode_t user_mask = user_file_mask();

  // The child reports a failed exec through this pipe; a successful one closes it unread.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return failure(std::strerror(errno));
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return failure(std::strerror(error));
  }
  if (child == 0) {
    ::close(report[0]);
    if (process.new_session) {
      ::setsid();
    } else {
      ::setpgid(0, 0);
    }
    ::umask(user_mask);
    ::execve(program.c_str(), argv.data(), environ);
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  // Nothing read means the exec closed the child's end of the pipe; a whole errno means it failed,
  // and the child is reaped here because the caller gets no process id to wait for.
  if (got == static_cast<ssize_t>(sizeof error)) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return failure(std::strerror(error));
  }
  return child;
}

}  // namespace qv::platform
