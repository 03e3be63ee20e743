/*
 * Works out where the program keeps its data, each function extending the path from the one
 * before. The environment is read again on each call, and no directory is checked or created here.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <string>

#include "platform/desktop_messages.h"
#include "support/package_info.h"

namespace qv::platform {

Result<std::filesystem::path> resolve_app_data_dir() {
  std::filesystem::path data_home;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The base-directory rules ignore a relative XDG_DATA_HOME.
  if (xdg != nullptr && xdg[0] == '/') {
    data_home = xdg;
  } else {
    const char* home = std::getenv("HOME");
    // An unset, empty or relative HOME fails rather than giving a path that depends on the working
    // directory. With /home/a the data home becomes /home/a/.local/share.
    if (home == nullptr || home[0] != '/') {
      return failure(std::string(kAppDataDirUnknown));
    }
    data_home = std::filesystem::path(home) / ".local" / "share";
  }
  return data_home / std::string(support::kAppIdentifier);
}

Result<std::filesystem::path> resolve_workspace_root() {
  auto app_data = QV_TRY(resolve_app_data_dir());
  return app_data / "workspace";
}

Result<WorkspaceDatabasePaths> resolve_workspace_database_paths() {
  auto root = QV_TRY(resolve_workspace_root());
  // Built while root still holds its path; the next statement moves it away.
  auto database = root / kWorkspaceDatabaseFileName;
  return WorkspaceDatabasePaths{std::move(root), std::move(database)};
}

}  // namespace qv::platform
