#include "desktop/single_window.h"

#include <fmt/format.h>
#include <gio/gio.h>

#include <functional>
#include <string>

#include "desktop/gtk_shell.h"

namespace qv::desktop {
namespace {

// A bus name of the workspace: the program's identifier and a hash of the workspace's path, so
// that programs on two workspaces never answer for each other.
std::string application_id(const std::filesystem::path& workspace_root) {
  return fmt::format("com.quorvane.desktop.w{:016x}",
                     std::hash<std::string>{}(workspace_root.lexically_normal().native()));
}

void on_activate(GApplication*, gpointer user_data) {
  auto* shell = static_cast<GtkShell*>(user_data);
  shell->show_main_window();
  shell->focus_main_window();
}

}  // namespace

void answer_second_starts(GtkShell& shell, const std::filesystem::path& workspace_root) {
  GApplication* application =
      g_application_new(application_id(workspace_root).c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(application, "activate", G_CALLBACK(on_activate), &shell);
  GError* error = nullptr;
  // Kept for the life of the process: the bus name goes with it.
  if (!g_application_register(application, nullptr, &error)) {
    g_clear_error(&error);
    g_object_unref(application);
  }
}

bool show_running_window(const std::filesystem::path& workspace_root) {
  GApplication* application =
      g_application_new(application_id(workspace_root).c_str(), G_APPLICATION_DEFAULT_FLAGS);
  GError* error = nullptr;
  bool sent = false;
  if (g_application_register(application, nullptr, &error) &&
      g_application_get_is_remote(application)) {
    g_application_activate(application);
    if (GDBusConnection* bus = g_application_get_dbus_connection(application)) {
      sent = g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
  }
  g_clear_error(&error);
  g_object_unref(application);
  return sent;
}

}  // namespace qv::desktop
