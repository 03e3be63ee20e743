/*
 * Starts the three kinds of AI stream by checking that the workspace root resolves and then
 * handing the input, the cancel registry and the app to the matching begin function. All three
 * pass the same relay access, so a change to it reaches every stream started here.
 */
#include "ai/ai_stream_commands.h"

#include "ai/ai_stream_tasks.h"
#include "ai/markdown_resume_stream.h"
#include "entitlement/relay_submission.h"
#include "platform/paths.h"

namespace qv::ai {
namespace {

// Built afresh for each start: it pairs the function that submits a stream with the relay's
// limits.
RelayAccess platform_relay_access() {
  return RelayAccess{.submit = &entitlement::run_platform_ai_stream,
                     .limits = entitlement::relay_stream_limits()};
}

}  // namespace

Result<AiStreamStart> start_ai_prompt_stream(AiStreamCancelRegistry& registry,
                                             const StartAiPromptStreamInput& input,
                                             platform::AppHandle& app) {
  const std::filesystem::path root = QV_TRY(platform::resolve_workspace_root());
  return begin_ai_prompt_stream(app, root, registry, input, platform_relay_access());
}

Result<AiStreamStart> jobs_run_json_stream(AiStreamCancelRegistry& registry,
                                           const StartJobsJsonStreamInput& input,
                                           platform::AppHandle& app) {
  // Only the success of the lookup matters here, as the jobs stream takes no root; a failure
  // returns before anything starts.
  QV_TRY_STATUS(platform::resolve_workspace_root());
  return begin_jobs_json_stream(app, registry, input, platform_relay_access());
}

Result<AiStreamStart> parse_markdown_resume_stream(AiStreamCancelRegistry& registry,
                                                   const StartMarkdownResumeStreamInput& input,
                                                   platform::AppHandle& app) {
  QV_TRY_STATUS(platform::resolve_workspace_root());
  return begin_markdown_resume_stream(app, registry, input, platform_relay_access());
}

}  // namespace qv::ai
