#include "desktop/held_close.h"

#include <string>

#include "desktop/tray.h"
#include "platform/window_close_hold.h"

namespace qv::desktop {
namespace {

// Longer than an export's prints can take (each print's browser is stopped after 30 s), so
// only a page that stopped answering without going away keeps a close waiting this long.
constexpr guint kHeldCloseLimitSeconds = 300;

struct HeldClose {
  GtkShell* shell;
  bool (*read_minimize_to_tray)();
  bool limit_started = false;
};

HeldClose held_close;

platform::WindowCloseHold* close_hold() {
  return find_shared<platform::WindowCloseHold>(held_close.shell->app_handle().state);
}

gboolean on_held_close_limit(gpointer) { held_close.shell->exit(0); }

// A close waits only while the page holds it and the tray would not just hide the window.
bool close_waits() {
  platform::WindowCloseHold* hold = close_hold();
  if (hold == nullptr || close_hides_to_tray(*held_close.shell, held_close.read_minimize_to_tray)) {
    return false;
  }
  if (!platform::wait_for_window_close_hold(*hold)) return false;
  if (!held_close.limit_started) {
    held_close.limit_started = true;
    g_timeout_add_seconds(kHeldCloseLimitSeconds, on_held_close_limit, nullptr);
  }
  held_close.shell->emit(std::string(platform::kWindowCloseHeldEvent), "{}");
  return true;
}

// Ahead of GTK, since GTK drops a close of the window while a modal dialog of it, such as the
// export's save dialog, is open.
void on_event(GdkEvent* event, gpointer) {
  GtkWidget* window = held_close.shell->window();
  if (event->type == GDK_DELETE && window != nullptr &&
      event->any.window == gtk_widget_get_window(window) && close_waits()) {
    return;
  }
  gtk_main_do_event(event);
}

void end_if_close_waited() {
  platform::WindowCloseHold* hold = close_hold();
  if (hold != nullptr && platform::drop_window_close_holds(*hold)) held_close.shell->exit(0);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent load_event, gpointer) {
  if (load_event == WEBKIT_LOAD_COMMITTED) end_if_close_waited();
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer) {
  end_if_close_waited();
}

}  // namespace

void install_held_close(GtkShell& shell, bool (*read_minimize_to_tray)()) {
  held_close = HeldClose{&shell, read_minimize_to_tray};
  gdk_event_handler_set(on_event, nullptr, nullptr);
  // A new page, or none, holds nothing: a close that waited for the old one goes ahead.
  g_signal_connect(shell.view(), "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(shell.view(), "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   nullptr);
}

}  // namespace qv::desktop
