/*
 * Resolves the workspace root, loads the stored settings and picks out one field, afresh for each
 * call. Any failure on the way becomes a plain default, so callers have no error to handle.
 */
#include "workspace/tray_settings.h"

#include "platform/paths.h"
#include "workspace/settings_store.h"

namespace qv::workspace {

bool read_minimize_to_tray() {
  auto root = platform::resolve_workspace_root();
  if (!root) return false;
  auto settings = workspace::load_workspace_settings(*root);
  return settings && settings->window.minimize_to_tray;
}

std::string read_tray_locale() {
  auto root = platform::resolve_workspace_root();
  if (!root) return {};
  auto settings = workspace::load_workspace_settings(*root);
  return settings ? settings->locale : std::string();
}

}  // namespace qv::workspace
