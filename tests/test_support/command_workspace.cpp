/*
 * Runs a command with its arguments as compact JSON text, drains the runtime, and hands back the
 * reply. The two checked variants build on that plain call: one expects success and parses the
 * text, the other expects failure and keeps the message. The SQL helpers open a new connection for
 * each statement.
 */
#include "test_support/command_workspace.h"

#include <optional>

#include "commands/dispatcher.h"
#include "storage/workspace_database.h"
#include "support/json_reader.h"
#include "support/json_writer.h"

namespace qv::test {

Result<std::string> CommandWorkspace::call(const std::string& command, const JsonValue& arguments) {
  std::optional<Result<std::string>> answer;
  const bool handled = commands::invoke_handler(
      app, command, write_compact_json(arguments),
      [&answer](Result<std::string> result) { answer = std::move(result); });
  // The callback writes into a local by reference, so the work has to finish before that local is
  // read or goes out of scope.
  runtime.wait_until_idle();
  if (!handled) return failure("not handled: " + command);
  if (!answer) return failure("no answer: " + command);
  return *answer;
}

JsonValue CommandWorkspace::call_ok(const std::string& command, const JsonValue& arguments) {
  auto answer = call(command, arguments);
  // The streamed error() is evaluated only when the expectation fails, so a successful answer is
  // never asked for its error.
  EXPECT_TRUE(answer.has_value()) << command << ": " << answer.error();
  if (!answer) return JsonValue();
  auto parsed = parse_json_text(*answer);
  EXPECT_TRUE(parsed.has_value()) << *answer;
  return parsed ? *parsed : JsonValue();
}

std::string CommandWorkspace::call_error(const std::string& command, const JsonValue& arguments) {
  auto answer = call(command, arguments);
  EXPECT_FALSE(answer.has_value()) << command << " answered " << *answer;
  return answer ? std::string() : answer.error();
}

storage::SqliteConnection CommandWorkspace::open_database() {
  auto connection = storage::open_workspace_database(app);
  EXPECT_TRUE(connection.has_value()) << connection.error();
  return std::move(*connection);
}

void CommandWorkspace::execute(const std::string& sql) {
  auto connection = open_database();
  auto done = storage::execute_batch(connection.get(), sql);
  ASSERT_TRUE(done.has_value()) << sql << ": " << done.error();
}

std::int64_t CommandWorkspace::count(const std::string& sql) {
  auto connection = open_database();
  auto value = storage::query_optional_int64(connection.get(), sql);
  EXPECT_TRUE(value.has_value()) << sql << ": " << value.error();
  // The inner test is on the optional, not the number: a stored 0 comes back as 0, and -1 means no
  // value.
  return value && *value ? **value : -1;
}

}  // namespace qv::test
