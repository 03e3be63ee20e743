#include "platform/system_opener.h"

#include <sys/wait.h>

#include <filesystem>
#include <thread>

#include "platform/desktop_messages.h"
#include "platform/user_process.h"

namespace qv::platform {

Status open_with_system_handler(const std::string& target) {
  // The target travels as one argument vector entry: no shell ever sees it.
  const auto child = start_user_process({"xdg-open", {target}, true, false});
  if (!child)
    return failure(fill_message(kOpenFailed, {{"target", target}, {"cause", child.error()}}));
  // Some handlers keep xdg-open waiting for as long as they run; reap it off the caller's
  // thread so neither the window nor a zombie waits on it.
  std::thread([pid = *child] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return {};
}

Status reveal_in_file_manager(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return open_with_system_handler(folder.empty() ? path : folder.string());
}

}  // namespace qv::platform
