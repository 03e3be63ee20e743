// One non-streamed completion from a direct provider, with the user's own key, whose answer
// must hold a JSON object: the Anthropic messages, Gemini generateContent and OpenAI chat
// completions request forms, their reply readers, the finish-reason check and the extraction
// of the object. The prompts are sent as given; nothing is logged or stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ai/ai_messages.h"
#include "ai/provider_http.h"
#include "platform/credential_store.h"
#include "platform/secret_service_credential_store.h"
#include "support/json_value.h"
#include "support/result.h"

namespace qv::ai {

inline constexpr std::string_view kModelRefusalMessage = kRelayRefusedMessage;

std::string model_refusal_message();

// {"type":"json_object"} for the OpenAI models known to take a JSON response format (by the
// model id's last path segment, ASCII case ignored), else none.
std::optional<JsonValue> json_response_format_for_model(std::string_view model);
// Whether Gemini is asked for "application/json" for this model (exact list, same comparison).
bool gemini_json_mode_model(std::string_view model);

// The answer text of an OpenAI-style reply, of an Anthropic reply's content blocks, and of a
// Gemini candidate's parts (thought parts skipped).
std::optional<std::string> openai_completion_text(const JsonValue& reply);
std::string anthropic_content_text(const JsonValue* content);
std::string gemini_parts_text(const JsonValue& parts);
// The first element of a reply's array, or null when the value is no array or an empty one.
const JsonValue* first_element(const JsonValue* value);

// The request bodies, compact with members in key order.
std::string anthropic_request_body(std::string_view model, std::string_view system_prompt,
                                   std::string_view user_prompt, std::uint32_t max_tokens);
std::string gemini_request_body(std::string_view model, std::string_view system_prompt,
                                std::string_view user_prompt, std::uint32_t max_tokens);
std::string openai_request_body(std::string_view model, std::string_view system_prompt,
                                std::string_view user_prompt, std::uint32_t max_tokens);

// Resolves the provider (the three overrides as given), sends one request and answers the
// extracted JSON value or one message.
Result<JsonValue> run_provider_json_completion(
    const std::filesystem::path& workspace_root, std::string_view system_prompt,
    std::string_view user_prompt, const std::optional<std::string>& provider,
    const std::optional<std::string>& model, const std::optional<std::string>& base_url,
    std::uint32_t max_tokens, const ProviderClient& client = kCompletionClient,
    platform::CredentialStore& store = platform::system_credential_store());

}  // namespace qv::ai
