// Starting the streamed AI answers of the prompt and jobs features: each entry point checks and
// completes its input, enters the stream in the shared cancel registry, starts one task on the
// application's runtime that runs the stream engine, and answers at once with AiStreamStart.
// The task emits the one "error" event when the engine fails and leaves the registry at its end.
#pragma once

#include <filesystem>

#include "ai/ai_inputs.h"
#include "ai/ai_messages.h"
#include "ai/ai_stream_events.h"
#include "ai/relay_round.h"
#include "ai/stream_cancel_registry.h"
#include "platform/app_handle.h"
#include "support/result.h"

namespace qv::ai {

// The id a stream runs under: the caller's, untrimmed, unless it is blank; else a new UUID.
std::string stream_request_id(const std::optional<std::string>& requested);

Result<AiStreamStart> begin_ai_prompt_stream(platform::AppHandle& app,
                                             const std::filesystem::path& workspace_root,
                                             AiStreamCancelRegistry& registry,
                                             const StartAiPromptStreamInput& input,
                                             RelayAccess relay);

// The jobs feature's JSON stream; its caller has resolved the workspace folder already.
Result<AiStreamStart> begin_jobs_json_stream(platform::AppHandle& app,
                                             AiStreamCancelRegistry& registry,
                                             const StartJobsJsonStreamInput& input,
                                             RelayAccess relay);

// The output limit of a jobs answer: 4,096 unless asked, and within 512 to 16,000.
std::uint32_t jobs_max_tokens(std::optional<std::uint32_t> asked);
// The scope as given when it begins "jobs.", else "jobs.parse"; never trimmed.
std::string jobs_stream_scope(const std::optional<std::string>& scope);

}  // namespace qv::ai
