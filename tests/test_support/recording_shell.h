// A Shell that records what the core asks of the window system, for tests: events, opened
// URLs, restarts and exits. Its exit returns, so what follows an exit can be observed.
// Thread-safe, like every Shell.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell.h"

namespace qv::test {

class RecordingShell final : public platform::Shell {
 public:
  void emit(const std::string& event_name, const std::string& payload_json) override;
  void show_main_window() override {}
  void hide_main_window() override {}
  void focus_main_window() override {}
  Status open_url(const std::string& url) override;
  Status reveal_item_in_dir(const std::string& path) override;
  void restart() override;
  void exit(int status) override;

  // Runs on the emitting thread as each event is emitted, after it is recorded, so a test can
  // look at the world as it was when the event went out.
  void set_on_emit(std::function<void(const std::string& event_name,
                                      const std::string& payload_json)> hook);
  std::vector<std::pair<std::string, std::string>> events() const;
  void clear_events();
  std::vector<std::string> opened_urls() const;
  int restarts() const;
  std::optional<int> exit_status() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events_;
  std::function<void(const std::string&, const std::string&)> on_emit_;
  std::vector<std::string> opened_urls_;
  int restarts_ = 0;
  std::optional<int> exit_status_;
};

}  // namespace qv::test
