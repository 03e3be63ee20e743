/*
 * Dispatches a facility call by its facility and command names and reports whether it was handled.
 * For open_url the JSON arguments are parsed, decoded and checked against the permissions before
 * the shell is asked, and a failure at any of these steps becomes the reply.
 */
#include "app/facility_commands.h"

#include "support/json_reader.h"
#include "support/records/argument_decoding.h"

namespace qv::app {
namespace {

Status open_url(platform::AppHandle& app, const platform::PermissionSet& permissions,
                const CommandPayload& arguments) {
  constexpr std::string_view kCommand = "open_url";
  const std::string url = QV_TRY(decode_string_arg({kCommand, "url", arguments}));
  const auto program = QV_TRY(decode_optional_string_arg({kCommand, "with", arguments}));
  // The URL scope is checked before the shell call, so a refused URL is never opened.
  QV_TRY_STATUS(platform::check_opener_url(permissions, url, program.has_value()));
  return app.shell.open_url(url);
}

}  // namespace

bool invoke_facility_command(platform::AppHandle& app, const platform::PermissionSet& permissions,
                             std::string_view facility, std::string_view command,
                             const std::string& args_json, const Reply& reply) {
  if (facility == "process" && command == "restart") {
    app.shell.restart();
    return true;
  }
  if (facility == "opener" && command == "open_url") {
    auto parsed = parse_json_text(args_json);
    if (!parsed) {
      reply(failure(std::move(parsed).error()));
      return true;
    }
    const Status opened = open_url(app, permissions, CommandPayload(std::move(*parsed)));
    // Success has no value to return, so the reply carries the JSON text null.
    reply(opened ? Result<std::string>("null") : failure(opened.error()));
    return true;
  }
  return false;
}

}  // namespace qv::app
