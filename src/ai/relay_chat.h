// One complete answer from the AI relay, for callers that want the whole text at once (the jobs
// feature's JSON runs): the messages are masked, the relay's event stream is read to its final
// event within the stream bounds, the answer is checked, unmasked and, for the jobs scopes,
// required to hold a JSON object. Each call is independent; nothing outlives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_value.h"
#include "support/result.h"

namespace qv::ai {

// The restored answer text, or the one message the user sees.
Result<std::string> run_platform_ai_chat(std::string_view scope, std::vector<JsonValue> messages,
                                         std::optional<std::uint32_t> max_tokens);

}  // namespace qv::ai
