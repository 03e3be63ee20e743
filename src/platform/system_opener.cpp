#include "platform/system_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace qv::platform {

Status open_with_system_handler(const std::string& target) {
  // The target travels as one argument vector entry: no shell ever sees it.
  char program[] = "xdg-open";
  std::string argument = target;
  char* argv[] = {program, argument.data(), nullptr};
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program, nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    return failure("failed to open " + target + ": " + std::strerror(spawned));
  }
  // Some handlers keep xdg-open waiting for as long as they run; reap it off the caller's
  // thread so neither the window nor a zombie waits on it.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return {};
}

Status reveal_in_file_manager(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return open_with_system_handler(folder.empty() ? path : folder.string());
}

}  // namespace qv::platform
