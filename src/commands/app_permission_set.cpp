/*
 * Filters the command table down to the names a page may call and builds the set from them.
 */
#include "commands/app_permission_set.h"

#include <string_view>
#include <vector>

#include "commands/command_table.h"

namespace qv::commands {

const platform::PermissionSet& app_permission_set() {
  // Initialised once even if threads race to the first call.
  static const platform::PermissionSet set = [] {
    std::vector<std::string_view> page_commands;
    for (const CommandRow& row : command_table()) {
      if (row.page == PageAccess::kAllowed) page_commands.push_back(row.name);
    }
    return platform::build_permission_set(page_commands);
  }();
  return set;
}

}  // namespace qv::commands
