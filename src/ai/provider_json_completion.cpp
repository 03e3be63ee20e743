/*
 * Runs one completion and returns the JSON object found in the model's answer. The resolved
 * provider id picks one of three runners, which build the address, headers and body of their form
 * and send them through send_provider_call. Each then rules out, in this order, a missing answer,
 * a refused status, an unreadable body and a reported error before it reads the text. The small
 * readers give null or empty for a reply of unexpected shape, so the runners need no exceptions
 * and such a reply reaches the finish-reason check as empty text.
 */
#include "ai/provider_json_completion.h"

#include <algorithm>
#include <array>
#include <span>

#include "ai/ai_messages.h"
#include "ai/json_extraction.h"
#include "ai/provider_resolution.h"
#include "ai/relay_stream.h"
#include "support/http_status_text.h"
#include "support/json_reader.h"
#include "support/json_writer.h"

namespace qv::ai {
namespace {

// A floor for the Anthropic and Gemini bodies: a limit of 200 is sent as 1024, one of 4000 stays.
// The OpenAI body does not use it.
constexpr std::uint32_t kMinimumOutputTokens = 1024;

constexpr std::array<std::string_view, 8> kOpenAiJsonModels = {
    "gpt-4o",  "gpt-4o-mini", "gpt-4.1", "gpt-4.1-mini", "gpt-4.1-nano", "gpt-3.5-turbo-1106",
    "gpt-3.5-turbo-0125", "deepseek-chat"};
// Each prefix ends in the start of a year, so ids that go on with a date match while
// "gpt-4o-audio-preview" does not, as it would with a bare "gpt-4o".
constexpr std::array<std::string_view, 5> kOpenAiJsonModelPrefixes = {
    "gpt-4o-20", "gpt-4o-mini-20", "gpt-4.1-20", "gpt-4.1-mini-20", "gpt-4.1-nano-20"};
constexpr std::array<std::string_view, 10> kGeminiJsonModels = {
    "gemini-1.5-pro",        "gemini-2.5-pro",        "gemini-1.5-flash",
    "gemini-2.0-flash",      "gemini-2.5-flash",      "gemini-2.0-flash-lite",
    "gemini-2.5-flash-lite", "gemini-3-pro-preview",  "gemini-3-flash-preview",
    "gemini-3.1-pro-preview"};

// The reasons that count as an ordinary end, one list per family. A stop at the token limit,
// "max_tokens" or "length", is not among them.
constexpr std::array<std::string_view, 2> kAnthropicNormalReasons = {"end_turn", "stop_sequence"};
constexpr std::array<std::string_view, 1> kGeminiNormalReasons = {"STOP"};
constexpr std::array<std::string_view, 1> kOpenAiNormalReasons = {"stop"};

// The text after the model id's last "/", ASCII letters lower-cased.
std::string last_segment_lowered(std::string_view model) {
  // "openai/GPT-4o" gives "gpt-4o"; an id without "/" is taken whole, and one ending in "/" gives
  // an empty segment, which the callers treat as not listed.
  const std::size_t slash = model.rfind('/');
  std::string segment(slash == std::string_view::npos ? model : model.substr(slash + 1));
  for (char& c : segment) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return segment;
}

bool contains(const auto& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Null means no object or no such member. A member that is present but JSON null gives a real
// pointer, so callers that care must test for it. The pointer refers into the value and must not
// outlive it.
const JsonValue* member_of(const JsonValue& value, const char* name) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(name);
  return found == value.end() ? nullptr : &*found;
}

// Takes a null value so that lookups can be chained without a check between them, and returns a
// copy that does not depend on the reply.
std::optional<std::string> string_member(const JsonValue* value, const char* name) {
  if (value == nullptr) return std::nullopt;
  const JsonValue* member = member_of(*value, name);
  if (member == nullptr || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

bool has_error_member(const JsonValue& reply) {
  const JsonValue* error = member_of(reply, "error");
  // "error": null counts as no error, while any other value, even an empty object, counts as one.
  return error != nullptr && !error->is_null();
}

JsonValue text_parts(std::string_view text) {
  // Gives [{"text": ...}], the shape used for both the user's turn and the system instruction of a
  // Gemini request.
  return JsonValue::array({JsonValue{{"text", std::string(text)}}});
}

// The answer passed through the finish-reason check and cut down to its JSON object.
Result<JsonValue> checked_answer(const std::string& text, const std::optional<std::string>& reason,
                                 std::span<const std::string_view> normal_reasons) {
  // Comes before the extraction so that an answer that ended abnormally is reported for that
  // reason, not for the broken JSON it may have left.
  if (auto problem = finish_reason_error(text, reason, normal_reasons)) return failure(*problem);
  return extract_json_object(text);
}

// The reply's JSON after a 2xx status, or the family's parse message with the cause filled in.
Result<JsonValue> reply_json(const ProviderReply& reply, std::string_view parse_message,
                             std::string_view key) {
  // Relies on the caller having tested for a 2xx status and having asked for the body on success;
  // only then does a missing body guarantee that body_failure is set.
  if (!reply.body) return failure(fill_message(parse_message, "cause", *reply.body_failure));
  auto parsed = parse_json_text(*reply.body);
  if (!parsed) return failure(fill_message(parse_message, "cause", scrub_key(parsed.error(), key)));
  return parsed;
}

std::string error_body(const ProviderReply& reply, std::string_view key) {
  // A provider may repeat the key in its refusal, so the body is scrubbed before it goes into a
  // message. A body that broke off gives a fixed text instead.
  return reply.body ? scrub_key(*reply.body, key)
                    : std::string(kUpstreamErrorBodyUnreadableMessage);
}

Result<JsonValue> run_anthropic(const ResolvedProviderRequest& resolved, const std::string& base,
                                std::string_view system_prompt, std::string_view user_prompt,
                                std::uint32_t max_tokens, const ProviderClient& client) {
  ProviderCall call;
  call.url = base + "/v1/messages";
  call.headers = {{"x-api-key", resolved.api_key},
                  {"anthropic-version", "2023-06-01"},
                  {"Content-Type", "application/json"}};
  call.body = anthropic_request_body(resolved.model, system_prompt, user_prompt, max_tokens);
  // The body is wanted for every status because the refusal message below quotes it.
  const auto reply = send_provider_call(call, client, resolved.api_key, BodyWanted::always);
  if (!reply) {
    return failure(fill_message(kAnthropicCallFailedMessage,
                                {{"address", call.url}, {"cause", reply.error()}}));
  }
  if (!reply->success()) {
    return failure(
        fill_message(kAnthropicRefusedMessage, {{"status", http::status_text(reply->status)},
                                                {"body", error_body(*reply, resolved.api_key)}}));
  }
  const JsonValue json =
      QV_TRY(reply_json(*reply, kAnthropicAnswerUnreadableMessage, resolved.api_key));
  // A 2xx reply can still carry an error; without this test it would pass on as an answer with no
  // text.
  if (has_error_member(json)) return failure(std::string(kProviderErrorMessage));
  const JsonValue* content = member_of(json, "content");
  const std::string text = anthropic_content_text(content != nullptr && content->is_array() ? content : nullptr);
  // The text may be empty here, when the content is missing or holds no text blocks;
  // checked_answer then has the last word.
  return checked_answer(text, string_member(&json, "stop_reason"), kAnthropicNormalReasons);
}

Result<JsonValue> run_gemini(const ResolvedProviderRequest& resolved, const std::string& base,
                             std::string_view system_prompt, std::string_view user_prompt,
                             std::uint32_t max_tokens, const ProviderClient& client) {
  ProviderCall call;
  // This form names the model in the path; the body does not repeat it and uses the model only to
  // choose the JSON mode.
  call.url = base + "/models/" + resolved.model + ":generateContent";
  call.headers = {{"x-goog-api-key", resolved.api_key}, {"Content-Type", "application/json"}};
  call.body = gemini_request_body(resolved.model, system_prompt, user_prompt, max_tokens);
  // A refused request is told by its status alone, so its body is not waited for.
  const auto reply = send_provider_call(call, client, resolved.api_key, BodyWanted::on_success);
  // The client's cause is left out of this message, unlike in the other two runners.
  if (!reply) return failure(std::string(kGeminiUnreachableMessage));
  if (!reply->success()) {
    return failure(fill_message(kGeminiRefusedMessage, "status", std::to_string(reply->status)));
  }
  const JsonValue json =
      QV_TRY(reply_json(*reply, kGeminiAnswerUnreadableMessage, resolved.api_key));
  if (has_error_member(json)) return failure(std::string(kProviderErrorMessage));
  // A blocked prompt is answered with a 2xx status and usually no candidates, so it is tested
  // first and told as a refusal, not as an empty answer.
  if (string_member(member_of(json, "promptFeedback"), "blockReason")) {
    return failure(model_refusal_message());
  }
  const JsonValue* candidate = first_element(member_of(json, "candidates"));
  std::string text;
  // Without a candidate the text stays empty and string_member, given null, yields no finish
  // reason, so both reach checked_answer as missing.
  if (candidate != nullptr) {
    const JsonValue* content = member_of(*candidate, "content");
    const JsonValue* parts = content != nullptr ? member_of(*content, "parts") : nullptr;
    if (parts != nullptr && parts->is_array()) text = gemini_parts_text(*parts);
  }
  return checked_answer(text, string_member(candidate, "finishReason"), kGeminiNormalReasons);
}

Result<JsonValue> run_openai_compatible(const ResolvedProviderRequest& resolved,
                                        const std::string& base, std::string_view system_prompt,
                                        std::string_view user_prompt, std::uint32_t max_tokens,
                                        const ProviderClient& client) {
  ProviderCall call;
  call.url = base + "/chat/completions";
  call.headers = {{"Authorization", "Bearer " + resolved.api_key},
                  {"Content-Type", "application/json"}};
  call.body = openai_request_body(resolved.model, system_prompt, user_prompt, max_tokens);
  const auto reply = send_provider_call(call, client, resolved.api_key, BodyWanted::always);
  if (!reply) {
    return failure(fill_message(kProviderCallFailedMessage,
                                {{"address", call.url}, {"cause", reply.error()}}));
  }
  if (!reply->success()) {
    return failure(
        fill_message(kProviderRefusedMessage, {{"status", http::status_text(reply->status)},
                                               {"body", error_body(*reply, resolved.api_key)}}));
  }
  const JsonValue json =
      QV_TRY(reply_json(*reply, kProviderAnswerUnreadableMessage, resolved.api_key));
  if (has_error_member(json)) return failure(std::string(kProviderErrorMessage));
  const JsonValue* choice = first_element(member_of(json, "choices"));
  const JsonValue* message = choice != nullptr ? member_of(*choice, "message") : nullptr;
  // Ordinary answers may carry "refusal": null or an empty string, so only a string with content
  // counts as a refusal.
  if (auto refusal = string_member(message, "refusal"); refusal && !refusal->empty()) {
    return failure(model_refusal_message());
  }
  // A reply without readable content becomes empty text, so that the finish reason is still looked
  // at before anything fails.
  const std::string text = openai_completion_text(json).value_or(std::string());
  return checked_answer(text, string_member(choice, "finish_reason"), kOpenAiNormalReasons);
}

}  // namespace

std::string model_refusal_message() { return std::string(kModelRefusalMessage); }

std::optional<JsonValue> json_response_format_for_model(std::string_view model) {
  const std::string segment = last_segment_lowered(model);
  if (segment.empty()) return std::nullopt;
  // Either the whole segment is listed or it begins with a dated prefix: "openai/GPT-4.1-mini" is
  // cut to "gpt-4.1-mini" and found, while "gpt-4.1-audio" matches neither way.
  const bool listed =
      contains(kOpenAiJsonModels, segment) ||
      std::any_of(kOpenAiJsonModelPrefixes.begin(), kOpenAiJsonModelPrefixes.end(),
                  [&](std::string_view prefix) { return segment.starts_with(prefix); });
  if (!listed) return std::nullopt;
  return JsonValue{{"type", "json_object"}};
}

bool gemini_json_mode_model(std::string_view model) {
  const std::string segment = last_segment_lowered(model);
  // There are no prefixes here, so a longer id such as "gemini-2.5-pro-001" is not taken for
  // "gemini-2.5-pro".
  return !segment.empty() && contains(kGeminiJsonModels, segment);
}

const JsonValue* first_element(const JsonValue* value) {
  if (value == nullptr || !value->is_array() || value->empty()) return nullptr;
  return &value->front();
}

std::optional<std::string> openai_completion_text(const JsonValue& reply) {
  const JsonValue* choice = first_element(member_of(reply, "choices"));
  const JsonValue* message = choice != nullptr ? member_of(*choice, "message") : nullptr;
  const JsonValue* content = message != nullptr ? member_of(*message, "content") : nullptr;
  if (content == nullptr) return std::nullopt;
  // A string is returned as it stands, even when empty, whereas an array without any text gives
  // none.
  if (content->is_string()) return content->get<std::string>();
  if (!content->is_array()) return std::nullopt;
  std::string text;
  for (const JsonValue& element : *content) {
    // Pieces are joined with nothing between them, so an object split over two elements, {"a" and
    // :1}, becomes {"a":1} again. Elements without a string "text" are skipped.
    if (auto piece = string_member(&element, "text")) text += *piece;
  }
  if (text.empty()) return std::nullopt;
  return text;
}

std::string anthropic_content_text(const JsonValue* content) {
  std::string text;
  if (content == nullptr || !content->is_array()) return text;
  for (const JsonValue& block : *content) {
    // A block without a type compares unequal too, so only blocks that call themselves "text" add
    // to the answer.
    if (string_member(&block, "type") != "text") continue;
    if (auto piece = string_member(&block, "text")) text += *piece;
  }
  return text;
}

std::string gemini_parts_text(const JsonValue& parts) {
  std::string text;
  if (!parts.is_array()) return text;
  for (const JsonValue& part : parts) {
    const JsonValue* thought = member_of(part, "thought");
    // Only a boolean true marks a thought; a part whose "thought" is missing or of another type is
    // kept. Thought text let through would mix with the JSON to be extracted.
    if (thought != nullptr && thought->is_boolean() && thought->get<bool>()) continue;
    if (auto piece = string_member(&part, "text")) text += *piece;
  }
  return text;
}

std::string anthropic_request_body(std::string_view model, std::string_view system_prompt,
                                   std::string_view user_prompt, std::uint32_t max_tokens) {
  // The system prompt is a member of its own in this form, not a message, and the limit is always
  // sent, raised to the floor when it is lower.
  return write_compact_json(JsonValue{
      {"max_tokens", std::max(max_tokens, kMinimumOutputTokens)},
      {"messages",
       JsonValue::array({JsonValue{{"content", std::string(user_prompt)}, {"role", "user"}}})},
      {"model", std::string(model)},
      {"system", std::string(system_prompt)}});
}

std::string gemini_request_body(std::string_view model, std::string_view system_prompt,
                                std::string_view user_prompt, std::uint32_t max_tokens) {
  JsonValue generation{{"maxOutputTokens", std::max(max_tokens, kMinimumOutputTokens)}};
  // Other models get no MIME type, and finding the object in their answer is left to
  // extract_json_object.
  if (gemini_json_mode_model(model)) generation["responseMimeType"] = "application/json";
  return write_compact_json(JsonValue{
      {"contents", JsonValue::array({JsonValue{{"parts", text_parts(user_prompt)}, {"role", "user"}}})},
      {"generationConfig", std::move(generation)},
      {"systemInstruction", JsonValue{{"parts", text_parts(system_prompt)}}}});
}

std::string openai_request_body(std::string_view model, std::string_view system_prompt,
                                std::string_view user_prompt, std::uint32_t max_tokens) {
  // The system prompt travels as the first message here, ahead of the user's. This is also the one
  // form that sets a temperature.
  JsonValue body{
      {"messages",
       JsonValue::array({JsonValue{{"content", std::string(system_prompt)}, {"role", "system"}},
                         JsonValue{{"content", std::string(user_prompt)}, {"role", "user"}}})},
      {"model", std::string(model)},
      {"temperature", 0.3}};
  // Zero means no limit of our own, so the member is left out. Other values go as given: 200 is
  // sent as 200, where the other two forms would send 1024.
  if (max_tokens != 0) body["max_tokens"] = max_tokens;
  // The member is added only for listed models; for the rest the request does not mention a
  // response format.
  if (auto format = json_response_format_for_model(model)) body["response_format"] = std::move(*format);
  return write_compact_json(body);
}

Result<JsonValue> run_provider_json_completion(
    const std::filesystem::path& workspace_root, std::string_view system_prompt,
    std::string_view user_prompt, const std::optional<std::string>& provider,
    const std::optional<std::string>& model, const std::optional<std::string>& base_url,
    std::uint32_t max_tokens, const ProviderClient& client, platform::CredentialStore& store) {
  const ResolvedProviderRequest resolved =
      QV_TRY(resolve_provider_request(workspace_root, provider, model, base_url, store));
  // The runners append paths that begin with "/", so a slash left at the end would be doubled.
  const std::string base = without_trailing_slashes(resolved.base_url);
  const std::string& id = resolved.provider_id;
  if (id == "anthropic") {
    return run_anthropic(resolved, base, system_prompt, user_prompt, max_tokens, client);
  }
  if (id == "gemini") return run_gemini(resolved, base, system_prompt, user_prompt, max_tokens, client);
  if (id == "openai" || id == "orcarouter") {
    return run_openai_compatible(resolved, base, system_prompt, user_prompt, max_tokens, client);
  }
  // The accepted ids are spelled out, so any other provider fails here before a request is sent.
  // The model list differs: its family_of takes such an id as OpenAI-compatible.
  return failure(fill_message(kProviderNotForJobsMessage, "provider", id));
}

}  // namespace qv::ai
