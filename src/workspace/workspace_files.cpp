#include "workspace/workspace_files.h"

#include <set>

#include "support/abandoned_temporaries.h"
#include "support/atomic_write.h"

namespace qv::workspace {

void remove_abandoned_workspace_temporaries(const std::filesystem::path& workspace_root) {
  std::set<std::filesystem::path> folders;
  for (const std::string_view file : kWorkspaceFiles) {
    folders.insert(workspace_root / std::filesystem::path(file).parent_path());
  }
  for (const auto& folder : folders) {
    remove_abandoned_temporaries(folder, is_atomic_write_temporary);
  }
}

}  // namespace qv::workspace
