/*
 * Carries out the small commands that need little code of their own, handing the work to the
 * platform, sync, AI and support layers. Both window-close commands look up one shared hold object
 * through the same helper, and the call fails with a message when that object is not registered.
 */
#include "commands/shell_commands.h"

#include "commands/command_messages.h"
#include "platform/window_close_hold.h"
#include "support/body_decoding.h"
#include "support/package_info.h"
#include "sync/snapshot_restore.h"
#include "sync/webdav_requests.h"

namespace qv::commands {
namespace {

Result<platform::WindowCloseHold*> shared_close_hold(platform::AppHandle& app) {
  auto* hold = platform::find_shared<platform::WindowCloseHold>(app.state);
  if (hold == nullptr)
    return failure(fill_message(kSharedStateMissing, "state", "WindowCloseHold"));
  return hold;
}

}  // namespace

void run_restart_app(platform::AppHandle& app, CommandCall&) { app.shell.restart(); }

void run_restore_webdav_snapshot(platform::AppHandle& app, CommandCall& call) {
  // The restart comes only after a successful restore; a failure is answered and the program keeps
  // running.
  if (const Status restored = sync::restore_webdav_snapshot(app, sync::WebdavClient{}); !restored) {
    call.reply(failure(restored.error()));
    return;
  }
  app.shell.restart();
}

Result<platform::BootstrapContext> get_bootstrap_context_body(platform::AppHandle&) {
  return platform::get_bootstrap_context(support::package_info());
}

Status cancel_ai_stream_body(ai::AiStreamCancelRegistry& registry, const std::string& request_id) {
  // Success is returned whatever the id, so a stream that is not running is no error for the
  // caller.
  ai::cancel_running_ai_stream(registry, request_id);
  return {};
}

Status hold_window_close_body(platform::AppHandle& app) {
  platform::WindowCloseHold* hold = QV_TRY(shared_close_hold(app));
  platform::hold_window_close(*hold);
  return {};
}

Status release_window_close_body(platform::AppHandle& app) {
  platform::WindowCloseHold* hold = QV_TRY(shared_close_hold(app));
  if (platform::release_window_close(*hold)) app.shell.exit(0);
  return {};
}

Result<std::string> decode_text_file_body(const std::vector<std::uint8_t>& bytes) {
  // The view borrows the caller's bytes instead of copying them.
  return support::decode_text_file(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace qv::commands
