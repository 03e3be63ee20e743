#include "workspace/workspace_files.h"

#include <system_error>
#include <vector>

#include "support/abandoned_temporaries.h"
#include "support/atomic_write.h"

namespace qv::workspace {

void remove_abandoned_workspace_temporaries(const std::filesystem::path& workspace_root) {
  // Every folder is found first and cleaned after, so no removal happens under the walk.
  std::vector<std::filesystem::path> folders{workspace_root};
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator
           it(workspace_root, std::filesystem::directory_options::skip_permission_denied, error),
       end;
       !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) folders.push_back(it->path());
  }
  for (const auto& folder : folders) {
    remove_abandoned_temporaries(folder, is_atomic_write_temporary);
  }
}

}  // namespace qv::workspace
