/*
 * Replaces the running image by exec and hands the ids of its child processes to the next image
 * through an environment variable. reexecute_self collects the ids from /proc and writes them as a
 * comma-separated list; reap_children_of_previous_image reads the list in the new image, removes
 * it and waits for those children.
 */
#include "platform/process_restart.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop_messages.h"
#include "support/private_files.h"

namespace qv::platform {
namespace {

constexpr const char* kLeftoverChildrenVariable = "QUORVANE_LEFTOVER_CHILDREN";

std::vector<pid_t> current_children() {
  std::vector<pid_t> children;
  const pid_t self = getpid();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The process name stands in parentheses and may itself contain spaces or ")", so the fields
    // are read after the last one. From "42 (a) b) S 7" this yields state S and parent 7.
    const auto after_name = line.rfind(')');
    if (after_name == std::string::npos) continue;
    std::istringstream fields(line.substr(after_name + 1));
    std::string state;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == self) children.push_back(std::stoi(name));
  }
  return children;
}

}  // namespace

Status reexecute_self() {
  std::string leftovers;
  for (pid_t child : current_children()) {
    if (!leftovers.empty()) leftovers += ',';
    leftovers += std::to_string(child);
  }
  // Must precede execv, which passes the current environment on. Without children the value is
  // empty, and the reader then does nothing.
  setenv(kLeftoverChildrenVariable, leftovers.c_str(), 1);
  char program[] = "quorvane";
  char* const argv[] = {program, nullptr};
  // The new image starts as this one did, and takes its own files private again.
  restore_user_file_mask();
  execv("/proc/self/exe", argv);
  return failure(fill_message(kRestartFailed, "cause", std::strerror(errno)));
}

void reap_children_of_previous_image() {
  const char* listed = std::getenv(kLeftoverChildrenVariable);
  if (listed == nullptr || listed[0] == '\0') return;
  std::vector<pid_t> children;
  std::istringstream items(listed);
  for (std::string item; std::getline(items, item, ',');) {
    if (!item.empty() && item.find_first_not_of("0123456789") == std::string::npos) {
      children.push_back(std::stoi(item));
    }
  }
  // Removed once read, so that processes started later do not inherit the stale list.
  unsetenv(kLeftoverChildrenVariable);
  std::thread([children] {
    // Waiting for the listed ids, not for any child, leaves the exit statuses of the new image's
    // own children to their owners.
    for (pid_t child : children) waitpid(child, nullptr, 0);
  }).detach();
}

}  // namespace qv::platform
