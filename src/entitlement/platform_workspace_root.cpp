/*
 * Keeps one process-wide path behind a mutex; the getter returns a copy, so callers hold no
 * reference into the guarded cell.
 */
#include "entitlement/platform_workspace_root.h"

#include <mutex>

namespace qv::entitlement {
namespace {

std::mutex workspace_root_mutex;
// Empty until the first set.
std::optional<std::filesystem::path> workspace_root_cell;

}  // namespace

std::optional<std::filesystem::path> platform_workspace_root() {
  std::lock_guard lock(workspace_root_mutex);
  return workspace_root_cell;
}

void set_platform_workspace_root_once(const std::filesystem::path& root) {
  std::lock_guard lock(workspace_root_mutex);
  if (!workspace_root_cell) workspace_root_cell = root;
}

}  // namespace qv::entitlement
