/*
 * Turns a command name and its arguments into one run of the matching row's handler.
 * invoke_handler takes JSON text, answers a failure if it does not parse or repeats a member, and
 * passes the rest to dispatch_command, which runs the row here or in a task. True means the call
 * was taken, even when the answer is a failure.
 */
#include "commands/dispatcher.h"

#include <memory>

#include "commands/command_messages.h"
#include "commands/command_table.h"
#include "support/json_reader.h"
#include "support/records/record_reader.h"

namespace qv::commands {

bool invoke_handler(platform::AppHandle& app, std::string_view name, const std::string& args_json,
                    Reply reply) {
  const CommandRow* row = find_command(name);
  if (row == nullptr) return false;
  auto parsed = parse_json_text(args_json);
  if (!parsed) {
    reply(failure(
        fill_message(kInvalidCommandArgs, {{"command", row->name}, {"cause", parsed.error()}})));
    return true;
  }
  CommandPayload payload(std::move(*parsed));
  if (const auto repeated = find_repeated_member(args_json)) {
    const std::string detail = duplicate_field_message(repeated->name);
    reply(
        failure(repeated->argument.empty()
                    ? fill_message(kInvalidCommandArgs, {{"command", row->name}, {"cause", detail}})
                    : invalid_args_message({row->name, repeated->argument, payload}, detail)));
    return true;
  }
  return dispatch_command(app, row->name, std::move(payload), std::move(reply));
}

bool dispatch_command(platform::AppHandle& app, std::string_view name, CommandPayload arguments,
                      Reply reply) {
  const CommandRow* row = find_command(name);
  if (row == nullptr) return false;
  // Uses the row's name, because the caller's view may no longer be valid when a task runs.
  CommandCall call{row->name, std::move(arguments), std::move(reply)};
  if (row->way == CommandWay::kSync) {
    row->run(app, call);
    return true;
  }
  // The task takes over the whole call; nothing is read before it runs.
  auto task_call = std::make_shared<CommandCall>(std::move(call));
  // The task shares ownership of the call but holds app by reference, so app must outlive it.
  app.runtime.spawn([&app, row, task_call] { row->run(app, *task_call); });
  return true;
}

std::string command_not_found_message(std::string_view name) {
  return fill_message(kCommandNotFound, "command", name);
}

}  // namespace qv::commands
