/*
 * Appends events as JSON lines to a file and ends the process directly on restart or exit, while
 * opening a link or revealing a file answers with a failure built from the target.
 */
#include "platform/headless_shell.h"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/desktop_messages.h"

namespace qv::platform {

HeadlessShell::HeadlessShell(std::string events_path) : events_path_(std::move(events_path)) {}

void HeadlessShell::emit(const std::string& event_name, const std::string& payload_json) {
  if (events_path_.empty()) return;
  // The lock keeps lines from different threads whole, and opening and closing per event hands
  // each line to the system before emit returns. If the file cannot be opened, the event is
  // dropped.
  std::lock_guard lock(events_mutex_);
  std::FILE* file = std::fopen(events_path_.c_str(), "a");
  if (file == nullptr) return;
  // The payload is already JSON text; only the event name needs quoting.
  const std::string line =
      "{\"event\":" + nlohmann::json(event_name).dump() + ",\"payload\":" + payload_json + "}\n";
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

Status HeadlessShell::open_url(const std::string& url) {
  return failure(fill_message(kOpenNeedsDesktop, "url", url));
}

Status HeadlessShell::reveal_item_in_dir(const std::string& path) {
  return failure(fill_message(kRevealNeedsDesktop, "path", path));
}

void HeadlessShell::restart() {
  // _Exit runs no destructors or atexit handlers and need not flush stdio, so buffered output
  // could be lost without these calls.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(kHeadlessRestartStatus);
}

void HeadlessShell::exit(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

}  // namespace qv::platform
