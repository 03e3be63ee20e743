// A Shell that records what the core asks of it: every event with its payload, and exits.
// Its exit returns, so code after an exit can be observed.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace qv::testing {

class RecordingShell final : public platform::Shell {
 public:
  struct Event {
    std::string name;
    std::string payload;
  };

  void emit(const std::string& event_name, const std::string& payload_json) override;
  void show_main_window() override {}
  void hide_main_window() override {}
  void focus_main_window() override {}
  Status open_url(const std::string& url) override;
  Status reveal_item_in_dir(const std::string& path) override;
  void restart() override {}
  void exit(int status) override;

  std::vector<Event> events() const;
  std::optional<int> exit_status() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  std::optional<int> exit_status_;
};

}  // namespace qv::testing
