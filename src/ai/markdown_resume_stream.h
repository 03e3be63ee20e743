// The streamed import of a resume from Markdown (or text taken out of a PDF): the model turns
// the text into the parser schema, and the interface receives the converted record in one
// "completed" event after a "started" event, both emitted only once the whole answer arrived
// and converted. No text pieces are shown and no tools offered; a cancel stops it like any
// other stream.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "ai/ai_inputs.h"
#include "ai/ai_messages.h"
#include "ai/ai_stream_events.h"
#include "ai/relay_round.h"
#include "ai/stream_cancel_registry.h"
#include "platform/app_handle.h"
#include "support/result.h"

namespace qv::ai {

// Trimmed UTF-8 bytes below which a text is no resume worth a model's time.
inline constexpr std::size_t kMinResumeBytes = 50;
// Enough for the model to write a long resume in one answer.
inline constexpr std::uint32_t kResumeMaxTokens = 16'384;

struct MarkdownResumeStream {
  std::string request_id;
  // Trimmed, at least 50 bytes.
  std::string content;
  std::string locale;
  std::string scope;
  std::uint64_t started_at_epoch_ms = 0;
};

// Checks the content and starts the task; the workspace folder is resolved by the caller.
Result<AiStreamStart> begin_markdown_resume_stream(platform::AppHandle& app,
                                                   AiStreamCancelRegistry& registry,
                                                   const StartMarkdownResumeStreamInput& input,
                                                   RelayAccess relay);

// The task's whole work; its outcome is only the events it emits.
void run_markdown_resume_stream_task(platform::AppHandle& app, AiStreamCancelRegistry& registry,
                                     const MarkdownResumeStream& stream, const RelayAccess& relay);

}  // namespace qv::ai
