#include "jobs/jobs_run_json.h"

#include <algorithm>
#include <vector>

#include "ai/ai_messages.h"
#include "ai/json_extraction.h"
#include "ai/relay_chat.h"
#include "platform/paths.h"
#include "support/unicode_trim.h"

namespace qv::jobs {
namespace {

// A trimmed scope of the jobs family is used as it is (the relay judges unknown ones); anything
// else is a posting parse.
std::string jobs_scope(const std::optional<std::string>& requested) {
  if (requested) {
    const std::string_view trimmed = support::trim_unicode_whitespace(*requested);
    if (trimmed.starts_with("jobs.")) return std::string(trimmed);
  }
  return "jobs.parse";
}

JsonValue chat_message(std::string_view role, const std::string& content) {
  JsonValue message = JsonValue::object();
  message["role"] = std::string(role);
  message["content"] = content;
  return message;
}

}  // namespace

std::uint32_t jobs_max_tokens(std::optional<std::uint32_t> requested) {
  return requested ? std::clamp<std::uint32_t>(*requested, 512, 16000) : 4096;
}

Result<JsonValue> jobs_run_json(const JobsAiJsonInput& input) {
  QV_TRY_STATUS(platform::resolve_workspace_root());
  // A blank prompt would still be charged for; it is refused before anything is sent.
  if (support::trim_unicode_whitespace(input.prompt).empty()) {
    return failure(std::string(ai::kPromptRequiredMessage));
  }
  std::vector<JsonValue> messages{chat_message("system", input.system),
                                  chat_message("user", input.prompt)};
  auto answer = ai::run_platform_ai_chat(jobs_scope(input.scope), std::move(messages),
                                         jobs_max_tokens(input.max_tokens));
  if (!answer) return failure(std::move(answer).error());
  return ai::extract_json_object(*answer);
}

}  // namespace qv::jobs
