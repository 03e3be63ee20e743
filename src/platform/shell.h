// platform::Shell: the one door from the core to the window system. The GTK program, the
// headless qv-invoke tool and the tests' recording fake each provide one. Every method may be
// called from any thread unless it says otherwise; implementations post to their main loop.
#pragma once

#include <string>

#include "support/result.h"

namespace qv::platform {

class Shell {
 public:
  virtual ~Shell() = default;

  // Sends a host event ("desktop://…") with a JSON payload to the page.
  virtual void emit(const std::string& event_name, const std::string& payload_json) = 0;

  // Main-window operations; failures are ignored by callers, so they report nothing.
  virtual void show_main_window() = 0;
  virtual void hide_main_window() = 0;
  virtual void focus_main_window() = 0;

  // Opens an address in the system's default handler.
  virtual Status open_url(const std::string& url) = 0;
  // Shows a file in the system's file manager.
  virtual Status reveal_item_in_dir(const std::string& path) = 0;

  // Ends the event loop and starts the program again; never returns to the caller's flow
  // in a meaningful way (the call is not answered).
  virtual void restart() = 0;
  // Ends the program with the given status.
  virtual void exit(int status) = 0;
};

}  // namespace qv::platform
