// AppHandle: what a command body gets besides its input: the shell it runs in. One lives for
// the whole run; bodies reach folders, windows and events through it.
#pragma once

#include <functional>

#include "platform/shell.h"

namespace qv::app {

struct AppHandle {
  platform::Shell& shell;
  // Makes the tray follow the stored minimize-to-tray setting; filled by whoever creates the
  // tray. Empty while there is no tray, and then nothing needs refreshing.
  std::function<void(AppHandle&)> refresh_tray_visibility;
};

}  // namespace qv::app
