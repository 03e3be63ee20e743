// The command table: the 94 named commands that the interface and the host call, in the order
// of the app's permission. It is the one source of truth for the names: the dispatcher matches
// against it, the permission set grants from it, shell/commands.json and shell/permissions.json
// are generated from it, and a test checks every key the interface's sources call against it.
#pragma once

#include <span>
#include <string_view>

#include "commands/command_call.h"

namespace qv::commands {

enum class CommandWay {
  kSync,   // run on the thread that called the dispatcher
  kAsync,  // run as a task of the async runtime
};

enum class PageAccess {
  kAllowed,
  // Kept for the host and qv-invoke, but never granted to a page: a script in the page must
  // not be able to read or overwrite every stored secret in clear.
  kHostOnly,
};

struct CommandRow {
  std::string_view name;
  CommandWay way;
  PageAccess page;
  bool interface_calls;
  CommandHandler run;
};

std::span<const CommandRow> command_table();

// The row whose name equals `name` byte for byte, or nullptr.
const CommandRow* find_command(std::string_view name);

}  // namespace qv::commands
