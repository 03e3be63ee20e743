/*
 * Places an indicator with a small menu in the notification area and works out whether closing the
 * window merely hides it. create_tray writes the icon file, builds the menu and sets the first
 * status; afterwards the connection signal records whether a host is present, and
 * refresh_tray_visibility follows the setting. close_hides_to_tray combines both facts with the
 * setting as read at that moment. The indicator and its status are file-level state, one set for
 * the whole process.
 */
#include "desktop/tray.h"

#include <libayatana-appindicator/app-indicator.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/tray_rules.h"

namespace qv::desktop {
namespace {

// Stays null when create_tray fails on the icon file, which is why refresh_tray_visibility tests
// it first.
AppIndicator* tray_indicator = nullptr;
// A passive indicator stays registered with the host but is not drawn, so it cannot bring a
// hidden window back.
bool tray_active = false;

// Changes the flag and the indicator's status together, so a close never counts on an icon that is
// not drawn. Needs `tray_indicator` to be set.
void set_tray_status(bool active) {
  tray_active = active;
  app_indicator_set_status(tray_indicator,
                           active ? APP_INDICATOR_STATUS_ACTIVE : APP_INDICATOR_STATUS_PASSIVE);
}

// The indicator takes its image from a file that a host can read.
Result<std::filesystem::path> write_tray_icon(const app::WindowIcon& icon) {
  // A relative or empty XDG_CACHE_HOME is passed over and HOME tried instead: HOME=/home/user
  // gives /home/user/.cache. With neither absolute, there is no place for the file and the call
  // fails.
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path base;
  if (cache != nullptr && cache[0] == '/') {
    base = cache;
  } else if (home != nullptr && home[0] == '/') {
    base = std::filesystem::path(home) / ".cache";
  } else {
    return failure("asset not found: default window icon for tray");
  }
  const std::filesystem::path folder = base / std::string(support::kAppIdentifier) / "tray";
  // Taking an error code keeps this from throwing; a folder that could not be made surfaces as a
  // failed save below.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / (std::string(platform::kTrayId) + ".png");
  GBytes* bytes = g_bytes_new(icon.data(), icon.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, app::kWindowIconSize,
                                app::kWindowIconSize, app::kWindowIconSize * 4);
  // The pixbuf holds its own reference to the bytes, so only the local one is dropped here.
  g_bytes_unref(bytes);
  GError* error = nullptr;
  const gboolean saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr);
  g_object_unref(pixbuf);
  if (!saved) {
    std::string cause = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return failure("failed to write the tray icon " + file.string() + ": " + cause);
  }
  return file;
}

void on_show_item(GtkMenuItem*, gpointer data) {
  auto* shell = static_cast<GtkShell*>(data);
  shell->show_main_window();
  shell->focus_main_window();
}

// Ends the process directly instead of closing the window, since a close could be turned into
// hiding.
void on_quit_item(GtkMenuItem*, gpointer data) { static_cast<GtkShell*>(data)->exit(0); }

// Runs as a host appears or goes away, so readiness can also be lost while the program runs.
void on_connection_changed(AppIndicator*, gboolean connected, gpointer) {
  platform::set_tray_ready(connected != FALSE);
}

// Handed to the "delete-event" handler as its data; the shell is borrowed, not owned.
struct CloseContext {
  GtkShell* shell;
  bool (*read_minimize_to_tray)();
};

// FALSE lets GTK go on to destroy the window, whose "destroy" handler quits the main loop. TRUE
// stops that, and the page lives on in the hidden window.
gboolean on_delete_event(GtkWidget* window, GdkEvent*, gpointer data) {
  const auto* context = static_cast<const CloseContext*>(data);
  if (!close_hides_to_tray(*context->shell, context->read_minimize_to_tray)) return FALSE;
  gtk_widget_hide(window);
  return TRUE;
}

}  // namespace

// The held-close code asks this too before it makes a close wait, so both paths judge a close by
// the same rule.
bool close_hides_to_tray(const GtkShell& shell, bool (*read_minimize_to_tray)()) {
  return platform::should_hide_instead_of_close(shell.context().configuration.window.label,
                                                platform::tray_ready() && tray_active,
                                                read_minimize_to_tray());
}

Status create_tray(GtkShell& shell, const TraySettings& settings) {
  const platform::TrayMenuLabels labels = platform::tray_menu_labels(settings.locale);
  // Done before any widget is made, so a failure returns with nothing to undo.
  auto icon_file = QV_TRY(write_tray_icon(shell.context().default_window_icon));

  GtkWidget* menu = gtk_menu_new();
  GtkWidget* show_item = gtk_menu_item_new_with_label(labels.show.c_str());
  gtk_widget_set_name(show_item, std::string(platform::kTrayShowItem).c_str());
  GtkWidget* quit_item = gtk_menu_item_new_with_label(labels.quit.c_str());
  gtk_widget_set_name(quit_item, std::string(platform::kTrayQuitItem).c_str());
  g_signal_connect(show_item, "activate", G_CALLBACK(on_show_item), &shell);
  g_signal_connect(quit_item, "activate", G_CALLBACK(on_quit_item), &shell);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), show_item);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), quit_item);
  gtk_widget_show_all(menu);

  const std::string id(platform::kTrayId);
  // The image is looked up by name in the given folder, so the name must equal the stem of the
  // file write_tray_icon saved.
  tray_indicator =
      app_indicator_new_with_path(id.c_str(), id.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                  icon_file.parent_path().c_str());
  app_indicator_set_title(tray_indicator, "Quorvane");
  app_indicator_set_menu(tray_indicator, GTK_MENU(menu));
  // A host's left click opens the menu; the middle click shows the window directly.
  app_indicator_set_secondary_activate_target(tray_indicator, show_item);
  g_signal_connect(tray_indicator, APP_INDICATOR_SIGNAL_CONNECTION_CHANGED,
                   G_CALLBACK(on_connection_changed), nullptr);
  set_tray_status(settings.minimize_to_tray);
  return {};
}

void refresh_tray_visibility(GtkShell& shell, bool minimize_to_tray) {
  if (tray_indicator != nullptr) set_tray_status(minimize_to_tray);
  // Applies even without an indicator, so a hidden window is not left out of reach.
  if (!minimize_to_tray) {
    shell.show_main_window();
    shell.focus_main_window();
  }
}

void install_close_to_tray(GtkShell& shell, bool (*read_minimize_to_tray)()) {
  auto* context = new CloseContext{&shell, read_minimize_to_tray};
  // The closure owns the context: its destroy notify deletes it once the handler is disconnected
  // or the window is finalized.
  g_signal_connect_data(
      shell.window(), "delete-event", G_CALLBACK(on_delete_event), context,
      [](gpointer data, GClosure*) { delete static_cast<CloseContext*>(data); }, GConnectFlags{});
}

}  // namespace qv::desktop
