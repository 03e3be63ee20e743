// The command dispatcher: the one handler of named app commands. It runs a known command and
// answers exactly once through the reply (JSON text, or one failure message), except for the
// commands that end the program and are never answered.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/app_handle.h"
#include "support/result.h"

namespace qv::commands {

using Reply = std::function<void(Result<std::string>)>;

// Returns false, without replying, for a name outside the command table; the shell then fails
// the call with "Command NAME not found".
bool invoke_handler(app::AppHandle& app, std::string_view name, const std::string& args_json,
                    Reply reply);

std::string command_not_found_message(std::string_view name);

}  // namespace qv::commands
