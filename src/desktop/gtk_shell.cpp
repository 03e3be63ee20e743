#include "desktop/gtk_shell.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ai/stream_cancel_registry.h"
#include "desktop/bridge_script.h"
#include "platform/link_policy.h"
#include "platform/system_opener.h"

namespace qv::desktop {
namespace {

// Automation (WebDriver) is switched on only for the desktop smoke test.
bool automation_requested() {
  const char* flag = std::getenv("QUORVANE_AUTOMATION");
  return flag != nullptr && std::strcmp(flag, "1") == 0;
}

struct PendingPageCall {
  GtkShell* shell;
  const char* function_body;
  std::string key;
  std::string text;
};

gboolean run_page_call(gpointer data) {
  std::unique_ptr<PendingPageCall> call(static_cast<PendingPageCall*>(data));
  WebKitWebView* view = call->shell->view();
  if (view == nullptr) return G_SOURCE_REMOVE;
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&arguments, "{sv}", "key", g_variant_new_string(call->key.c_str()));
  g_variant_builder_add(&arguments, "{sv}", "text", g_variant_new_string(call->text.c_str()));
  webkit_web_view_call_async_javascript_function(view, call->function_body, -1,
                                                 g_variant_builder_end(&arguments), nullptr,
                                                 nullptr, nullptr, nullptr, nullptr);
  return G_SOURCE_REMOVE;
}

// GVariant strings must be UTF-8; anything else is replaced so the call still reaches the page.
std::string valid_utf8(std::string text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* mended = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result = mended;
  g_free(mended);
  return result;
}

// Always queued on the main loop. g_main_context_invoke would instead run the function on the
// calling thread whenever that thread can take the default context, as a worker can while the
// loop is not running (before it starts, after a quit for a restart), and GTK and WebKit must
// only ever be used from the main thread.
void on_main_loop(GSourceFunc function, gpointer data) {
  g_idle_add_full(G_PRIORITY_DEFAULT, function, data, nullptr);
}

GdkPixbuf* pixbuf_from_icon(const app::WindowIcon& icon) {
  GBytes* bytes = g_bytes_new(icon.data(), icon.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8,
                                                app::kWindowIconSize, app::kWindowIconSize,
                                                app::kWindowIconSize * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer user_data) {
  return static_cast<GtkShell*>(user_data)->view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                           gpointer user_data) {
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view),
                   user_data);
}

}  // namespace

GtkShell::GtkShell(const app::ShellContext& context)
    : context_(context), app_{.shell = *this, .runtime = runtime_} {}

bool GtkShell::build(std::string& error) {
  if (!gtk_init_check(nullptr, nullptr)) {
    error = "cannot open the display";
    return false;
  }
  const platform::WindowConfiguration& config = context_.configuration.window;
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), config.width, config.height);
  GdkGeometry geometry{};
  geometry.min_width = config.min_width;
  geometry.min_height = config.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  if (config.centered) gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  GdkPixbuf* icon = pixbuf_from_icon(context_.default_window_icon);
  gtk_window_set_icon(GTK_WINDOW(window_), icon);
  g_object_unref(icon);
  g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  WebKitWebContext* web_context = webkit_web_context_new();
  register_app_scheme(web_context, context_);
  const bool automation = automation_requested();
  if (automation) {
    webkit_web_context_set_automation_allowed(web_context, TRUE);
    g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), this);
  }
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  register_command_bridge(content, *this);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                                       "user-content-manager", content,
                                       "is-controlled-by-automation", automation, nullptr));
  g_object_unref(content);
  g_object_unref(web_context);
  install_navigation_policy(view_, *this);
  if (automation) {
    g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_);
  }
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  return true;
}

void GtkShell::load_interface() {
  const std::string page =
      std::string(platform::kAppOrigin) + "/" + context_.configuration.window.page;
  webkit_web_view_load_uri(view_, page.c_str());
  gtk_widget_show_all(window_);
}

bool GtkShell::run() {
  gtk_main();
  return restart_requested_.load();
}

void GtkShell::emit(const std::string& event_name, const std::string& payload_json) {
  call_page_function(kDeliverEventFunctionBody, event_name, payload_json);
}

void GtkShell::call_page_function(const char* function_body, std::string key, std::string text) {
  auto* call = new PendingPageCall{this, function_body, valid_utf8(std::move(key)),
                                   valid_utf8(std::move(text))};
  on_main_loop(run_page_call, call);
}

void GtkShell::show_main_window() {
  on_main_loop([](gpointer data) -> gboolean {
    gtk_widget_show(static_cast<GtkWidget*>(data));
    gtk_window_deiconify(GTK_WINDOW(data));
    return G_SOURCE_REMOVE;
  }, window_);
}

void GtkShell::hide_main_window() {
  on_main_loop([](gpointer data) -> gboolean {
    gtk_widget_hide(static_cast<GtkWidget*>(data));
    return G_SOURCE_REMOVE;
  }, window_);
}

void GtkShell::focus_main_window() {
  on_main_loop([](gpointer data) -> gboolean {
    gtk_window_present(GTK_WINDOW(data));
    return G_SOURCE_REMOVE;
  }, window_);
}

Status GtkShell::open_url(const std::string& url) {
  return platform::open_with_system_handler(url);
}

Status GtkShell::reveal_item_in_dir(const std::string& path) {
  return platform::reveal_in_file_manager(path);
}

void GtkShell::restart() {
  restart_requested_ = true;
  on_main_loop([](gpointer) -> gboolean {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);
}

// A relay stream may run for many minutes, and the endpoint and heartbeat threads hold the
// handle for the life of the process, so ending waits for neither: running streams are asked to
// stop and get a moment to end at their next cancellation point, then the process ends. A task
// cut short leaves nothing half-written: files are replaced atomically and the database commits
// whole transactions.
void GtkShell::exit(int status) {
  constexpr std::chrono::milliseconds kClosingGrace{1500};
  if (auto* registry = find_shared<ai::AiStreamCancelRegistry>(app_.state)) {
    ai::cancel_every_running_ai_stream(*registry);
  }
  // A task ending the program (an update's installer start) would only wait for itself.
  if (!runtime_.on_worker_thread() && !runtime_.on_blocking_thread()) {
    (void)runtime_.wait_until_idle_for(kClosingGrace);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

}  // namespace qv::desktop
