#include "commands/dispatcher.h"

#include <array>

#include "app/bootstrap_context.h"

namespace qv::commands {
namespace {

using Handler = void (*)(app::AppHandle&, const std::string& args_json, Reply& reply);

struct CommandRow {
  std::string_view name;
  Handler run;
};

void run_get_bootstrap_context(app::AppHandle&, const std::string&, Reply& reply) {
  reply(app::encode_bootstrap_context(app::get_bootstrap_context(app::package_info())));
}

void run_restart_app(app::AppHandle& handle, const std::string&, Reply&) {
  handle.shell.restart();
}

constexpr std::array<CommandRow, 2> kCommands{{
    {"restart_app", run_restart_app},
    {"get_bootstrap_context", run_get_bootstrap_context},
}};

}  // namespace

bool invoke_handler(app::AppHandle& app, std::string_view name, const std::string& args_json,
                    Reply reply) {
  for (const CommandRow& row : kCommands) {
    if (row.name == name) {
      row.run(app, args_json, reply);
      return true;
    }
  }
  return false;
}

std::string command_not_found_message(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

}  // namespace qv::commands
