// The notification-area icon on a StatusNotifier host (Ayatana AppIndicator): a two-item menu
// to show the window or quit. Whether a host really shows it arrives later, through the
// indicator's connection signal, and only then does closing the window hide it to the tray.
#pragma once

#include "desktop/gtk_shell.h"
#include "support/result.h"

namespace qv::desktop {

struct TraySettings {
  std::string locale;
  bool minimize_to_tray = true;
};

Status create_tray(GtkShell& shell, const TraySettings& settings);

// Shows or hides the icon to match minimize-to-tray; switching it off brings a window hidden
// in the tray back.
void refresh_tray_visibility(GtkShell& shell, bool minimize_to_tray);

// The main window's close request: hidden instead of closed when the tray can bring it back.
// `read_minimize_to_tray` is asked at each close, since the user may change it at any time.
void install_close_to_tray(GtkShell& shell, bool (*read_minimize_to_tray)());

// Whether a close request of the main window would now only hide it to the tray.
bool close_hides_to_tray(const GtkShell& shell, bool (*read_minimize_to_tray)());

}  // namespace qv::desktop
