// A Shell without a window, for qv-invoke: events go to the file named by QV_EVENTS (one JSON
// line each), window operations do nothing, and a restart ends the process with status 3 so a
// caller can see that the program would have started again.
#pragma once

#include <mutex>
#include <string>

#include "platform/shell.h"

namespace qv::platform {

inline constexpr int kHeadlessRestartStatus = 3;

class HeadlessShell final : public Shell {
 public:
  explicit HeadlessShell(std::string events_path);

  void emit(const std::string& event_name, const std::string& payload_json) override;
  void show_main_window() override {}
  void hide_main_window() override {}
  void focus_main_window() override {}
  Status open_url(const std::string& url) override;
  Status reveal_item_in_dir(const std::string& path) override;
  void restart() override;
  void exit(int status) override;

 private:
  std::string events_path_;
  std::mutex events_mutex_;
};

}  // namespace qv::platform
