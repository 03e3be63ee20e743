// The commands that start streamed AI answers: the interface's prompt streams, the jobs
// feature's JSON streams and the streamed Markdown resume import. Each resolves the workspace
// folder, starts its stream on the platform relay and answers at once with AiStreamStart; the
// answer itself follows as "desktop://ai-stream" events.
#pragma once

#include "ai/ai_inputs.h"
#include "ai/ai_stream_events.h"
#include "ai/stream_cancel_registry.h"
#include "platform/app_handle.h"
#include "support/result.h"

namespace qv::ai {

Result<AiStreamStart> start_ai_prompt_stream(AiStreamCancelRegistry& registry,
                                             const StartAiPromptStreamInput& input,
                                             platform::AppHandle& app);

Result<AiStreamStart> jobs_run_json_stream(AiStreamCancelRegistry& registry,
                                           const StartJobsJsonStreamInput& input,
                                           platform::AppHandle& app);

Result<AiStreamStart> parse_markdown_resume_stream(AiStreamCancelRegistry& registry,
                                                   const StartMarkdownResumeStreamInput& input,
                                                   platform::AppHandle& app);

}  // namespace qv::ai
