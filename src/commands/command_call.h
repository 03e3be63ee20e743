// CommandCall: one call of a named command as the dispatcher hands it to the command's handler:
// the matched name, the arguments (a parsed JSON value or a raw byte payload) and the answer
// channel. The handler owns the call; it answers through `reply` exactly once (restart_app and
// a successful restore never answer: the program starts again first).
#pragma once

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

using CommandHandler = void (*)(platform::AppHandle& app, CommandCall& call);

}  // namespace qv::commands
