// The engine behind the prompt streams and the jobs JSON streams: it builds the chat messages
// (masked), asks the relay for a streamed answer, re-emits the answer's text as
// "desktop://ai-stream" events and checks that the answer ended as it should. A stream with a
// document offers the resume-editing tools; an answer that calls them has its calls run and
// their results sent back in a further round, up to six tool rounds. It emits "started", the
// "delta" events, two "tool" events per call and "completed"; a failure is returned for the
// calling task to emit as the one "error" event; after an edit was stored, the failure names the
// changed sections. Runs inside its stream's task; shares only the
// cancel registry and, through the tools, the workspace database.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/ai_inputs.h"
#include "ai/relay_round.h"
#include "ai/stream_cancel_registry.h"
#include "pii/pii_masking.h"
#include "platform/app_handle.h"
#include "support/json_value.h"
#include "support/result.h"

namespace qv::ai {

struct AiStreamParams {
  std::string prompt;
  std::optional<std::string> system_prompt;
  std::vector<DesktopAiConversationMessage> conversation;
  std::vector<std::string> images;
  bool images_allowed = false;
  std::optional<std::string> scenario;
  // A relay scope given directly (jobs streams); wins over the scenario's.
  std::optional<std::string> jobs_scope;
  std::optional<std::string> document_id;
  std::optional<std::uint32_t> max_tokens;
  std::optional<std::string> model;
  std::string request_id;
  std::uint64_t started_at_epoch_ms = 0;
};

struct AiScenarioScope {
  std::string_view scenario;
  std::string_view scope;
};
// The interface features that name a scenario, and the relay scope of each; any other prompt
// is a chat ("ai.chat").
inline constexpr std::array<AiScenarioScope, 6> kAiScenarioScopes = {{
    {"translate", "ai.translate"},
    {"jd-analysis", "ai.jd_analysis"},
    {"cover-letter", "ai.cover_letter"},
    {"grammar-check", "ai.grammar_check"},
    {"resume-import", "ai.resume.import_md"},
    {"generate-resume", "ai.resume.generate"},
}};
// Scopes whose answer the jobs feature reads as one JSON object.
inline constexpr std::array<std::string_view, 3> kJobsJsonScopes = {"jobs.parse", "jobs.match",
                                                                    "jobs.tailor"};

// The relay scope of an interface feature; the scenario is trimmed, then compared exactly.
std::string scope_for_scenario(const std::optional<std::string>& scenario);

// The first round's messages: the trimmed system instruction, the non-blank earlier turns
// trimmed, then the request (with images as parts when `with_images`), masked by `masker`.
std::vector<JsonValue> build_stream_messages(const AiStreamParams& params, bool with_images,
                                             pii::PiiMasker& masker);

// The output limit sent: none when none was asked, else at least 256 (4,096 when tools are
// offered) and at most 32,000.
std::optional<std::uint32_t> effective_max_tokens(std::optional<std::uint32_t> asked,
                                                  bool with_tools);

Status run_relay_chat_stream(platform::AppHandle& app, AiStreamCancelRegistry& registry,
                             const AiStreamParams& params, const RelayAccess& relay);

}  // namespace qv::ai
