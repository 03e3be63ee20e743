#include "commands/command_handler.h"

namespace qv::commands {

Result<StateArg::Value> StateArg::decode(const CommandCall& call, app::AppHandle& app) {
  if (!app.state.ai_stream_cancels) {
    return failure(
        invalid_args_message({call.name, "state", call.arguments},
                             "the shared state AiStreamCancelRegistry is not installed"));
  }
  return std::ref(*app.state.ai_stream_cancels);
}

}  // namespace qv::commands
