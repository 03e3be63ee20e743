// The generated lists under shell/: shell/commands.json (every command of the table with its
// way, whether a page may call it and whether the interface calls it; the interface checks its
// command names against it) and shell/permissions.json (the resolved permission set). Both are
// written from the table and checked against it by the tests, so neither can drift.
#pragma once

#include <string>

namespace qv::commands {

inline constexpr const char* kCommandListPath = "shell/commands.json";
inline constexpr const char* kPermissionSetPath = "shell/permissions.json";

// Indented JSON text, ending in a line feed.
std::string command_list_text();
std::string permission_set_text();

}  // namespace qv::commands
