// The rules of the notification-area icon that do not depend on the window system: whether
// the icon is usable, the menu language, and when closing the main window only hides it.
#pragma once

#include <string>
#include <string_view>

namespace qv::platform {

inline constexpr std::string_view kTrayId = "quorvane-tray";
inline constexpr std::string_view kTrayShowItem = "tray-show";
inline constexpr std::string_view kTrayQuitItem = "tray-quit";

struct TrayMenuLabels {
  std::string show;
  std::string quit;
};

// English when the locale's first two bytes are "en" ("en", "en-US"); Chinese otherwise.
TrayMenuLabels tray_menu_labels(std::string_view locale);

// True while a status-notifier host shows the icon. A host that goes away takes the icon with
// it, and a window hidden to a tray nobody can see could not be brought back.
bool tray_ready();
void set_tray_ready(bool ready);

// The close request of the main window is turned into hiding it only when the icon is there
// to bring it back (a host shows it and it is not passive) and the user asked for it.
bool should_hide_instead_of_close(std::string_view window_label, bool tray_is_ready,
                                  bool minimize_to_tray);

}  // namespace qv::platform
