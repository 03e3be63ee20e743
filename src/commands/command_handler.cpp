#include "commands/command_handler.h"

namespace qv::commands {

Result<StateArg::Value> StateArg::decode(const CommandCall& call, platform::AppHandle& app) {
  auto* registry = platform::find_shared<ai::AiStreamCancelRegistry>(app.state);
  if (registry == nullptr) {
    return failure(
        invalid_args_message({call.name, "state", call.arguments},
                             "the shared state AiStreamCancelRegistry is not installed"));
  }
  return std::ref(*registry);
}

}  // namespace qv::commands
