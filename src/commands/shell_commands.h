// The bodies that the command surface holds itself: the two shell commands that the
// skeleton serves (the bootstrap context and the restart), the restart that follows a restored
// snapshot, `cancel_ai_stream`, whose whole body is marking the id in the shared registry, the
// page's hold on a close of the main window, and the reading of a text file the page was given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ai/stream_cancel_registry.h"
#include "commands/command_call.h"
#include "platform/app_handle.h"
#include "platform/bootstrap_context.h"
#include "support/result.h"

namespace qv::commands {

// Restarts the program; the call is never answered.
void run_restart_app(platform::AppHandle& app, CommandCall& call);

// Restores the WebDAV snapshot: answers only a failure; a success restarts the program.
void run_restore_webdav_snapshot(platform::AppHandle& app, CommandCall& call);

Result<platform::BootstrapContext> get_bootstrap_context_body(platform::AppHandle& app);

// Marks the running stream whose id is the given one or its trimmed form as cancelled.
Status cancel_ai_stream_body(ai::AiStreamCancelRegistry& registry, const std::string& request_id);

// A close of the main window waits until the matching release (the page is writing an export).
Status hold_window_close_body(platform::AppHandle& app);
// Ends one hold; when a close waited for it, the program ends now and the call is not answered.
Status release_window_close_body(platform::AppHandle& app);

// The bytes of a Markdown, plain-text or JSON file the user chose, as text in whatever encoding
// it was saved; the page has no charset detection of its own.
Result<std::string> decode_text_file_body(const std::vector<std::uint8_t>& bytes);

}  // namespace qv::commands
