// The window-system half of the program: one GTK window "main" holding the web view, the app
// scheme that serves the embedded interface, the command bridge and the host→page events.
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <string>

#include "app/shell_context.h"
#include "platform/app_handle.h"
#include "platform/shell.h"
#include "support/async_runtime.h"

namespace qv::desktop {

class GtkShell final : public platform::Shell {
 public:
  explicit GtkShell(const app::ShellContext& context);

  // Builds the window and view; false (with the cause in `error`) when GTK cannot run.
  bool build(std::string& error);
  void load_interface();
  // Runs the main loop; returns true when the loop ended for a restart.
  bool run();

  void emit(const std::string& event_name, const std::string& payload_json) override;
  // Runs a bridge function of the page (a body reading the strings `key` and `text`) from the
  // main loop; callable from any thread. Only strings cross to the page, so the host never
  // holds a value of a JavaScript engine past the moment it was made.
  void call_page_function(const char* function_body, std::string key, std::string text);
  void show_main_window() override;
  void hide_main_window() override;
  void focus_main_window() override;
  Status open_url(const std::string& url) override;
  Status reveal_item_in_dir(const std::string& path) override;
  void restart() override;
  [[noreturn]] void exit(int status) override;

  platform::AppHandle& app_handle() { return app_; }
  const app::ShellContext& context() const { return context_; }
  GtkWidget* window() const { return window_; }
  WebKitWebView* view() const { return view_; }

 private:
  const app::ShellContext& context_;
  platform::AppHandle app_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::atomic<bool> restart_requested_{false};
  // Last, so it is destroyed first: its destructor waits for the running tasks, which use the
  // handle and the shell.
  support::AsyncRuntime runtime_;
};

// Serves the embedded interface files under the app scheme.
void register_app_scheme(WebKitWebContext* web_context, const app::ShellContext& context);
// Routes page calls to the dispatcher and answers them.
void register_command_bridge(WebKitUserContentManager* content, GtkShell& shell);
// Keeps the view on the app's own pages.
void install_navigation_policy(WebKitWebView* view, GtkShell& shell);

}  // namespace qv::desktop
