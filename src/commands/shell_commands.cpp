#include "commands/shell_commands.h"

#include "app/package_info.h"

namespace qv::commands {

void run_restart_app(app::AppHandle& app, CommandCall&) { app.shell.restart(); }

Result<app::BootstrapContext> get_bootstrap_context_body(app::AppHandle&) {
  return app::get_bootstrap_context(app::package_info());
}

Status cancel_ai_stream_body(ai::AiStreamCancelRegistry& registry, const std::string& request_id) {
  ai::cancel_running_ai_stream(registry, request_id);
  return {};
}

}  // namespace qv::commands
