/*
 * Both entry points take the same path: new_stream_start refuses a blank prompt and fixes the id
 * and start time, the feature's input becomes AiStreamParams, and spawn_stream_task enters the id
 * and hands the work to the runtime. The id and start time are copied from the answer into the
 * parameters, so the task's error event carries the values the caller was given. A failure before
 * the spawn reaches the caller as a failed result; a later one can only arrive as an event.
 */
#include "ai/ai_stream_tasks.h"

#include <algorithm>
#include <utility>

#include "ai/relay_chat_stream.h"
#include "platform/paths.h"
#include "support/clock.h"
#include "support/ids.h"
#include "support/unicode_trim.h"
#include "workspace/settings_store.h"

namespace qv::ai {
namespace {

// Runs the engine and reports its failure; the stream leaves the registry whatever happened,
// which also drops a cancel mark it left behind.
void run_stream_task(platform::AppHandle& app, AiStreamCancelRegistry& registry,
                     const AiStreamParams& params, const RelayAccess& relay) {
  const Status outcome = run_relay_chat_stream(app, registry, params, relay);
  // Comes before the error event, so whoever reacts to that event no longer finds this id entered.
  leave_running_ai_stream(registry, params.request_id);
  if (!outcome) {
    emit_ai_stream_error(app.shell, params.request_id, params.started_at_epoch_ms,
                         outcome.error());
  }
}

void spawn_stream_task(platform::AppHandle& app, AiStreamCancelRegistry& registry,
                       AiStreamParams params, RelayAccess relay) {
  // Entered before the answer, so a cancel sent right after it finds the stream.
  enter_running_ai_stream(registry, params.request_id);
  // The task owns the parameters and the relay access but only refers to the application and the
  // registry, which must therefore outlive it. The registry entry above has to come first also
  // because the move empties params.
  app.runtime.spawn([&app, &registry, params = std::move(params), relay = std::move(relay)] {
    run_stream_task(app, registry, params, relay);
  });
}

// A blank prompt would be charged for an answer to nothing, so it is refused before any request.
Result<AiStreamStart> new_stream_start(std::string_view prompt,
                                       const std::optional<std::string>& request_id) {
  if (support::trim_unicode_whitespace(prompt).empty()) {
    return failure(std::string(kPromptRequiredMessage));
  }
  AiStreamStart start;
  start.request_id = stream_request_id(request_id);
  // A clock failure returns here, before anything is entered in the registry, so there is nothing
  // to undo.
  start.started_at_epoch_ms = static_cast<std::uint64_t>(QV_TRY(now_epoch_ms()));
  return start;
}

}  // namespace

std::string stream_request_id(const std::optional<std::string>& requested) {
  // Trimming only decides whether the id is blank: " a " is kept with its spaces, while "  " gets
  // a new UUID.
  if (requested && !support::trim_unicode_whitespace(*requested).empty()) return *requested;
  return new_uuid_v4();
}

Result<AiStreamStart> begin_ai_prompt_stream(platform::AppHandle& app,
                                             const std::filesystem::path& workspace_root,
                                             AiStreamCancelRegistry& registry,
                                             const StartAiPromptStreamInput& input,
                                             RelayAccess relay) {
  AiStreamStart start = QV_TRY(new_stream_start(input.prompt, input.request_id));
  const std::optional<std::string> model = workspace::platform_model_setting(workspace_root);
  // Without a configured model the answer keeps the relay's name, while the parameters below carry
  // no model at all.
  if (model) start.model = *model;

  spawn_stream_task(app, registry,
                    AiStreamParams{
                        .prompt = std::string(support::trim_unicode_whitespace(input.prompt)),
                        .system_prompt = input.system_prompt,
                        .conversation = input.conversation,
                        .images = input.images,
                        .images_allowed = true,
                        .scenario = input.scenario,
                        .jobs_scope = std::nullopt,
                        .document_id = input.document_id,
                        .max_tokens = input.max_tokens,
                        .model = model,
                        .request_id = start.request_id,
                        .started_at_epoch_ms = start.started_at_epoch_ms,
                    },
                    std::move(relay));
  return start;
}

std::uint32_t jobs_max_tokens(std::optional<std::uint32_t> asked) {
  // Only an absent value gives 4,096. A given one is clamped, so 0 and 100 become 512 and 20,000
  // becomes 16,000.
  return asked ? std::clamp<std::uint32_t>(*asked, 512, 16'000) : 4'096;
}

std::string jobs_stream_scope(const std::optional<std::string>& scope) {
  // The dot is part of the test: "jobs.match" passes unchanged, while "jobs" and " jobs.match"
  // both become "jobs.parse".
  if (scope && scope->starts_with("jobs.")) return *scope;
  return "jobs.parse";
}

Result<AiStreamStart> begin_jobs_json_stream(platform::AppHandle& app,
                                             AiStreamCancelRegistry& registry,
                                             const StartJobsJsonStreamInput& input,
                                             RelayAccess relay) {
  AiStreamStart start = QV_TRY(new_stream_start(input.prompt, input.request_id));
  // The model is looked up again here; without a workspace the relay picks its default.
  std::optional<std::string> model;
  // An unresolved workspace is no error here; the stream starts with no model set.
  if (const auto root = platform::resolve_workspace_root()) {
    model = workspace::platform_model_setting(*root);
  }
  // Unlike the prompt stream, this one passes the prompt untrimmed, carries no conversation or
  // images, and always has a jobs scope and an output limit.
  spawn_stream_task(app, registry,
                    AiStreamParams{
                        .prompt = input.prompt,
                        .system_prompt = input.system,
                        .conversation = {},
                        .images = {},
                        .images_allowed = false,
                        .scenario = std::nullopt,
                        .jobs_scope = jobs_stream_scope(input.scope),
                        .document_id = std::nullopt,
                        .max_tokens = jobs_max_tokens(input.max_tokens),
                        .model = std::move(model),
                        .request_id = start.request_id,
                        .started_at_epoch_ms = start.started_at_epoch_ms,
                    },
                    std::move(relay));
  return start;
}

}  // namespace qv::ai
