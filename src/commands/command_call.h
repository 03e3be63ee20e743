// CommandCall: one call of a named command as the dispatcher hands it to the command's handler:
// the matched name, the arguments (a parsed JSON value or a raw byte payload) and the answer
// channel. The handler owns the call; it answers through `reply` exactly once (restart_app and
// a successful restore never answer: the program starts again first).
#pragma once

#include <span>
#include <string_view>

#include "platform/app_handle.h"
#include "support/call_reply.h"
#include "support/records/argument_decoding.h"

namespace qv::commands {

struct CommandCall {
  std::string_view name;  // the table's own name: it outlives every call
  CommandPayload arguments;
  Reply reply;
};

using CommandRun = void (*)(platform::AppHandle& app, CommandCall& call);

// An argument of a command that names a path: its key and, for a record argument, the member
// that does (empty for the argument itself).
struct PathArgument {
  std::string_view key;
  std::string_view member;
};

// A row's handler: what runs the call, and the arguments it reads as paths.
struct CommandHandler {
  CommandRun run;
  std::span<const PathArgument> path_arguments;

  constexpr CommandHandler(CommandRun run_call, std::span<const PathArgument> paths = {})
      : run(run_call), path_arguments(paths) {}
  void operator()(platform::AppHandle& app, CommandCall& call) const { run(app, call); }
};

}  // namespace qv::commands
