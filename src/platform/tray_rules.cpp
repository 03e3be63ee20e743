/*
 * Keeps one process-wide flag for whether the tray icon can be used, atomic so that any thread may
 * set or read it, and answers the label and close questions from the arguments alone, without
 * consulting that flag.
 */
#include "platform/tray_rules.h"

#include <atomic>

namespace qv::platform {
namespace {

std::atomic<bool> tray_ready_flag{false};

}  // namespace

TrayMenuLabels tray_menu_labels(std::string_view locale) {
  if (locale.size() >= 2 && locale.substr(0, 2) == "en") {
    return {"Show Main Window", "Quit Quorvane"};
  }
  return {"显示主窗口", "退出 Quorvane"};
}

bool tray_ready() { return tray_ready_flag.load(); }

void set_tray_ready(bool ready) { tray_ready_flag.store(ready); }

bool should_hide_instead_of_close(std::string_view window_label, bool tray_is_ready,
                                  bool minimize_to_tray) {
  return window_label == "main" && tray_is_ready && minimize_to_tray;
}

}  // namespace qv::platform
