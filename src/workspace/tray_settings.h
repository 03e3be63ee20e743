// The two stored settings the notification-area icon follows, read afresh at each call.
#pragma once

#include <string>

namespace qv::workspace {

// The stored minimize-to-tray switch; false when the settings cannot be read, so that a
// close then ends the program rather than hide the window behind an icon that may not be
// shown.
bool read_minimize_to_tray();
// The stored locale, for the menu language; empty (Chinese) when the settings cannot be read.
std::string read_tray_locale();

}  // namespace qv::workspace
