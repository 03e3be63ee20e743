// WindowCloseHold: a close of the main window that waits while the page finishes writing a
// file the user asked for (an export between its save dialog and its written file). The page
// holds and releases; the window system asks at each close request whether to wait. A close
// that came during a hold goes ahead as soon as the last hold is released, or when the page that
// held it is gone (reloaded, its web process ended), so a hold can delay a close but never
// cancel it. Any thread may call these.
#pragma once

#include <mutex>
#include <string_view>

namespace qv::platform {

// The event that tells the page a close is waiting for its hold.
inline constexpr std::string_view kWindowCloseHeldEvent = "desktop://window-close-held";

struct WindowCloseHold {
  std::mutex lock;
  int holds = 0;
  bool close_waiting = false;
};

void hold_window_close(WindowCloseHold& hold);

// True when a close was waiting for this, the last, hold: the window may close now. A release
// without a hold changes nothing.
bool release_window_close(WindowCloseHold& hold);

// The page that held the close is gone, and its holds with it; true when a close was waiting.
bool drop_window_close_holds(WindowCloseHold& hold);

// A close request: true when it must wait for a hold (it is then remembered), false when it
// goes ahead now.
bool wait_for_window_close_hold(WindowCloseHold& hold);

}  // namespace qv::platform
