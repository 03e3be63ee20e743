#include "doubles/recording_shell.h"

namespace qv::testing {

void RecordingShell::emit(const std::string& event_name, const std::string& payload_json) {
  std::lock_guard lock(mutex_);
  events_.push_back(Event{event_name, payload_json});
}

Status RecordingShell::open_url(const std::string& url) {
  return failure("the recording shell opens nothing: " + url);
}

Status RecordingShell::reveal_item_in_dir(const std::string& path) {
  return failure("the recording shell reveals nothing: " + path);
}

void RecordingShell::exit(int status) {
  std::lock_guard lock(mutex_);
  exit_status_ = status;
}

std::vector<RecordingShell::Event> RecordingShell::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::optional<int> RecordingShell::exit_status() const {
  std::lock_guard lock(mutex_);
  return exit_status_;
}

}  // namespace qv::testing
