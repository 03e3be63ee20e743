// The command dispatcher: the one handler of named app commands. It matches the name against
// the command table, then either runs the command's handler at once on the calling thread
// (synchronous commands) or hands the whole call to a task of the async runtime (asynchronous
// commands) and returns. Every call it takes is answered exactly once through the reply (JSON
// text, or one failure message), except the commands that restart the program first.
#pragma once

#include <string>
#include <string_view>

#include "commands/command_call.h"
#include "platform/app_handle.h"
#include "support/result.h"

namespace qv::commands {

// Returns false, without replying, for a name outside the command table (shorter than 9 or
// longer than 36 bytes, or equal to no name byte for byte); the shell then fails the call with
// "Command NAME not found". The arguments are JSON text; text that is not JSON answers a
// failure that carries the reader's message.
bool invoke_handler(platform::AppHandle& app, std::string_view name, const std::string& args_json,
                    Reply reply);

// The same with the arguments already taken apart: a parsed JSON value or a raw byte payload.
bool dispatch_command(platform::AppHandle& app, std::string_view name, CommandPayload arguments,
                      Reply reply);

std::string command_not_found_message(std::string_view name);

}  // namespace qv::commands
