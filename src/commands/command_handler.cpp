/*
 * Looks up the cancel registry for a command body; a missing one fails like a bad argument.
 */
#include "commands/command_handler.h"

#include "commands/command_messages.h"

namespace qv::commands {

Result<StateArg::Value> StateArg::decode(const CommandCall& call, platform::AppHandle& app) {
  auto* registry = platform::find_shared<ai::AiStreamCancelRegistry>(app.state);
  if (registry == nullptr) {
    return failure(
        invalid_args_message({call.name, "state", call.arguments},
                             fill_message(kSharedStateMissing, "state", "AiStreamCancelRegistry")));
  }
  // A wrapped reference, so the body works on the shared registry itself.
  return std::ref(*registry);
}

}  // namespace qv::commands
