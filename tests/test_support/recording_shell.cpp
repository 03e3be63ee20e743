/*
 * Keeps each request in a member guarded by one mutex, so threads of the core can write while the
 * test reads. Readers get copies, which later calls do not change. Showing, hiding and focusing
 * the window leave no trace, and revealing a file is answered with a failure.
 */
#include "test_support/recording_shell.h"

#include <utility>

namespace qv::test {

void RecordingShell::emit(const std::string& event_name, const std::string& payload_json) {
  std::function<void(const std::string&, const std::string&)> hook;
  {
    // The hook is copied under the lock but called after it is released: a hook that calls
    // events() would otherwise lock the same non-recursive mutex twice on one thread.
    std::lock_guard lock(mutex_);
    events_.emplace_back(event_name, payload_json);
    hook = on_emit_;
  }
  if (hook) hook(event_name, payload_json);
}

void RecordingShell::set_on_emit(
    std::function<void(const std::string&, const std::string&)> hook) {
  std::lock_guard lock(mutex_);
  on_emit_ = std::move(hook);
}

Status RecordingShell::open_url(const std::string& url) {
  std::lock_guard lock(mutex_);
  opened_urls_.push_back(url);
  return {};
}

Status RecordingShell::reveal_item_in_dir(const std::string& path) {
  return failure("cannot reveal " + path + " in a test");
}

void RecordingShell::restart() {
  std::lock_guard lock(mutex_);
  ++restarts_;
}

void RecordingShell::exit(int status) {
  std::lock_guard lock(mutex_);
  // Holds the last status only, and no value until the first exit, so an exit with 0 differs from
  // none.
  exit_status_ = status;
}

void RecordingShell::clear_events() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

std::vector<std::pair<std::string, std::string>> RecordingShell::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::string> RecordingShell::opened_urls() const {
  std::lock_guard lock(mutex_);
  return opened_urls_;
}

int RecordingShell::restarts() const {
  std::lock_guard lock(mutex_);
  return restarts_;
}

std::optional<int> RecordingShell::exit_status() const {
  std::lock_guard lock(mutex_);
  return exit_status_;
}

}  // namespace qv::test
