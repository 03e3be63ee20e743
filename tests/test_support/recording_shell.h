// A Shell that records what the core asked of the window system, for tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/shell.h"

namespace qv::test {

class RecordingShell final : public platform::Shell {
 public:
  void emit(const std::string& event_name, const std::string& payload_json) override {
    events.emplace_back(event_name, payload_json);
  }
  void show_main_window() override { ++shows; }
  void hide_main_window() override { ++hides; }
  void focus_main_window() override { ++focuses; }
  Status open_url(const std::string& url) override {
    opened_urls.push_back(url);
    return {};
  }
  Status reveal_item_in_dir(const std::string& path) override {
    revealed_paths.push_back(path);
    return {};
  }
  void restart() override { ++restarts; }
  void exit(int status) override { exit_statuses.push_back(status); }

  std::vector<std::pair<std::string, std::string>> events;
  std::vector<std::string> opened_urls;
  std::vector<std::string> revealed_paths;
  std::vector<int> exit_statuses;
  int shows = 0;
  int hides = 0;
  int focuses = 0;
  int restarts = 0;
};

}  // namespace qv::test
