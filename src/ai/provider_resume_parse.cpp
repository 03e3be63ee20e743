/*
 * Turns resume text into a document in one straight sequence: check the length, resolve the
 * provider, build and mask the messages, send the call, read the answer, restore the personal data
 * and convert it. The `Family` derived from the provider id picks both the request form in
 * `resume_parse_call` and the place `answer_text` looks for the reply, so the two switches must
 * change together. One masker serves the whole run, since the placeholders it put in are the ones
 * it restores. Any failing step returns at once.
 */
#include "ai/provider_resume_parse.h"

#include "ai/ai_messages.h"
#include "ai/markdown_resume_stream.h"
#include "ai/provider_json_completion.h"
#include "ai/provider_resolution.h"
#include "ai/resume_answer.h"
#include "pii/pii_masking.h"
#include "pii/pii_request_gate.h"
#include "storage/documents/markdown_resume_prompt.h"
#include "support/http_status_text.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "support/unicode_trim.h"

namespace qv::ai {
namespace {

// Low, so that the same resume comes back the same way.
constexpr double kResumeTemperature = 0.1;

enum class Family { chat_completions, messages, generate_content };

// "openai" and "orcarouter" share the chat-completions form by falling through; a new provider
// with another form needs its own line here.
Family family_of(std::string_view provider_id) {
  if (provider_id == "anthropic") return Family::messages;
  if (provider_id == "gemini") return Family::generate_content;
  return Family::chat_completions;
}

// Answers null for a null value, a non-object or a missing member, so lookups can be chained and
// checked once at the end. The pointer leads into the parsed reply and must not outlive it.
const JsonValue* member_of(const JsonValue* value, const char* name) {
  if (value == nullptr || !value->is_object()) return nullptr;
  const auto found = value->find(name);
  return found == value->end() ? nullptr : &*found;
}

JsonValue text_parts(const std::string& text) {
  return JsonValue::array({JsonValue{{"text", text}}});
}

// The answer text where the family puts it, or none when the reply is not shaped that way.
std::optional<std::string> answer_text(Family family, const JsonValue& reply) {
  switch (family) {
    case Family::messages: {
      const JsonValue* content = member_of(&reply, "content");
      if (content == nullptr || !content->is_array()) return std::nullopt;
      return anthropic_content_text(content);
    }
    case Family::generate_content: {
      const JsonValue* content = member_of(first_element(member_of(&reply, "candidates")), "content");
      const JsonValue* parts = member_of(content, "parts");
      if (parts == nullptr || !parts->is_array()) return std::nullopt;
      return gemini_parts_text(*parts);
    }
    case Family::chat_completions: {
      const JsonValue* message = member_of(first_element(member_of(&reply, "choices")), "message");
      const JsonValue* content = member_of(message, "content");
      // A chat-completions reply may carry a null "content"; that is not a string, so it counts as
      // having no answer text.
      if (content == nullptr || !content->is_string()) return std::nullopt;
      return content->get<std::string>();
    }
  }
  return std::nullopt;
}

// The request of the resolved provider's family for the system and user messages.
ProviderCall resume_parse_call(const ResolvedProviderRequest& resolved,
                               const std::vector<JsonValue>& messages) {
  // The paths below begin with "/", so a base ending in "/v1/" would otherwise give
  // "/v1//chat/completions".
  const std::string base = without_trailing_slashes(resolved.base_url);
  // The two messages are read by position: the system message must be first and the user message
  // second, and `at` throws when either is missing.
  const std::string system = messages.at(0).at("content").get<std::string>();
  const std::string user = messages.at(1).at("content").get<std::string>();
  ProviderCall call;
  switch (family_of(resolved.provider_id)) {
    case Family::messages:
      // "/v1" is added here, so this family's base address must end before the version; the other
      // two families append no version and need it in the base where the service expects one.
      call.url = base + "/v1/messages";
      call.headers = {{"x-api-key", resolved.api_key},
                      {"anthropic-version", "2023-06-01"},
                      {"Content-Type", "application/json"}};
      call.body = write_compact_json(JsonValue{
          {"max_tokens", kResumeMaxTokens},
          {"messages", JsonValue::array({JsonValue{{"content", user}, {"role", "user"}}})},
          {"model", resolved.model},
          {"system", system},
          {"temperature", kResumeTemperature}});
      break;
    case Family::generate_content:
      // The model is part of the path in this form, so the body does not name it.
      call.url = base + "/models/" + resolved.model + ":generateContent";
      call.headers = {{"x-goog-api-key", resolved.api_key}, {"Content-Type", "application/json"}};
      call.body = write_compact_json(JsonValue{
          {"contents", JsonValue::array({JsonValue{{"parts", text_parts(user)}, {"role", "user"}}})},
          {"generationConfig",
           JsonValue{{"maxOutputTokens", kResumeMaxTokens}, {"temperature", kResumeTemperature}}},
          {"systemInstruction", JsonValue{{"parts", text_parts(system)}}}});
      break;
    case Family::chat_completions:
      call.url = base + "/chat/completions";
      call.headers = {{"Authorization", "Bearer " + resolved.api_key},
                      {"Content-Type", "application/json"}};
      // This form takes the system message as an ordinary entry of "messages", so the masked list
      // goes in unchanged.
      call.body = write_compact_json(JsonValue{{"max_tokens", kResumeMaxTokens},
                                               {"messages", JsonValue(messages)},
                                               {"model", resolved.model},
                                               {"temperature", kResumeTemperature}});
      break;
  }
  return call;
}

}  // namespace

Result<documents::ParsedResumeDocument> parse_resume_with_provider(
    const std::filesystem::path& workspace_root, const ParseMarkdownResumeInput& input,
    const ProviderClient& client, platform::CredentialStore& store) {
  const std::string_view content = support::trim_unicode_whitespace(input.content);
  // Measured in bytes after trimming, so padding does not help and a Chinese character in UTF-8
  // counts as three. A text that is too short fails before the settings or the vault are read.
  if (content.size() < kMinResumeBytes) return failure(std::string(kResumeTooShortMessage));
  const ResolvedProviderRequest resolved = QV_TRY(
      resolve_provider_request(workspace_root, input.provider, input.model, input.base_url, store));
  const std::string locale = input.locale.value_or("zh");

  std::vector<JsonValue> messages = documents::build_markdown_resume_messages(content);
  pii::PiiMasker masker = pii::load_pii_masker();
  pii::mask_request_messages(masker, messages, {.imported_resume = true});

  // Must follow the masking: the call copies the message texts, and whatever they hold at this
  // point is what leaves the machine.
  const ProviderCall call = resume_parse_call(resolved, messages);
  const auto reply = send_provider_call(call, client, resolved.api_key, BodyWanted::always);
  if (!reply) return failure(fill_message(kAiRequestFailedMessage, "cause", reply.error()));
  if (!reply->success()) {
    // The refusal's body is quoted in the message, and a service may echo the key in it, so the
    // key is scrubbed first.
    const std::string body = reply->body ? scrub_key(*reply->body, resolved.api_key)
                                         : std::string(kErrorBodyUnreadableMessage);
    return failure(fill_message(kAiRefusedMessage,
                                {{"status", http::status_text(reply->status)}, {"body", body}}));
  }
  // Comes after the status check, so a refusal with an unreadable body still reports its status.
  // Relies on `body_failure` being set whenever `body` is absent.
  if (!reply->body)
    return failure(fill_message(kAiAnswerUnreadableMessage, "cause", *reply->body_failure));
  auto parsed = parse_json_text(*reply->body);
  if (!parsed) return failure(unreadable_resume_answer_message(locale));
  const auto text = answer_text(family_of(resolved.provider_id), *parsed);
  if (!text) return failure(std::string(kAnswerStructureInvalidMessage));
  // Restored before the conversion, so the document's fields are built from the real values and
  // not from placeholders.
  return resume_from_model_answer(pii::restore_pii_placeholders(masker, *text, pii::PiiRestore::lenient),
                                  locale);
}

}  // namespace qv::ai
