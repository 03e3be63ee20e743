// The input records of the AI commands (prompt streams, model lists, provider settings), read
// from a call's arguments as a JSON object by member name or a JSON array in declared order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/json_enum.h"
#include "support/records/record_reader.h"

namespace qv::commands {

enum class AiConversationRole { user, assistant };

// Pairs each JSON spelling with its enumerator. A third role needs an enumerator, a pair here and
// the array size raised to 3.
constexpr std::array<JsonEnumVariant<AiConversationRole>, 2> describe_enum(
    std::type_identity<AiConversationRole>) {
  return {{{"user", AiConversationRole::user}, {"assistant", AiConversationRole::assistant}}};
}

struct DesktopAiConversationMessage {
  AiConversationRole role = AiConversationRole::user;
  std::string content;
};

// The order here is the order of the array form: ["user", "Hi"] gives role user and content "Hi".
constexpr auto describe_record(std::type_identity<DesktopAiConversationMessage>) {
  using R = DesktopAiConversationMessage;
  return record_description<R>("DesktopAiConversationMessage", member("role", &R::role),
                               member("content", &R::content));
}

// The optional fields can hold none, which keeps a value that was not given apart from an empty
// string.
struct StartAiPromptStreamInput {
  std::string provider;
  std::string prompt;
  std::optional<std::string> document_id;
  std::optional<std::string> model;
  std::optional<std::string> base_url;
  std::optional<std::string> request_id;
  std::optional<std::string> system_prompt;
  std::vector<std::string> images;
  std::vector<DesktopAiConversationMessage> conversation;
  bool thinking_enabled = false;
  std::optional<std::uint32_t> max_tokens;
  std::optional<std::string> scenario;
};

// The member order fixes the array form: counted from 0, provider is element 0, images 7 and
// scenario 11. A member inserted in the middle would shift the later ones for callers that send
// arrays, so a new one belongs at the end, defaulted. An array of eleven values then still reads
// and leaves scenario empty.
constexpr auto describe_record(std::type_identity<StartAiPromptStreamInput>) {
  using R = StartAiPromptStreamInput;
  return record_description<R>(
      "StartAiPromptStreamInput", member("provider", &R::provider), member("prompt", &R::prompt),
      member("documentId", &R::document_id), member("model", &R::model),
      member("baseUrl", &R::base_url), member("requestId", &R::request_id),
      member("systemPrompt", &R::system_prompt), defaulted_member("images", &R::images),
      defaulted_member("conversation", &R::conversation),
      defaulted_member("thinkingEnabled", &R::thinking_enabled),
      member("maxTokens", &R::max_tokens),
      // Callers that send the array form may leave the last element out.
      defaulted_member("scenario", &R::scenario));
}

struct FetchAiModelsInput {
  std::optional<std::string> provider;
  std::optional<std::string> base_url;
  std::optional<std::string> api_key;
};

// The strings are the names callers send and the pointers the fields they fill, so a field can be
// renamed without changing the call.
constexpr auto describe_record(std::type_identity<FetchAiModelsInput>) {
  using R = FetchAiModelsInput;
  return record_description<R>("FetchAiModelsInput", member("provider", &R::provider),
                               member("baseUrl", &R::base_url), member("apiKey", &R::api_key));
}

// The two clear flags have three states: none, false and true. This lets the command tell a flag
// that was not given from an explicit false, which set_as_default, a plain bool, cannot show.
struct ProviderConfigUpdateInput {
  std::string provider;
  std::string base_url;
  std::string model;
  bool set_as_default = false;
  std::optional<std::string> resume_import_vision_model;
  std::optional<bool> clear_base_url;
  std::optional<bool> clear_model;
};

// In the array form setAsDefault is the fourth value, ahead of the optional members.
constexpr auto describe_record(std::type_identity<ProviderConfigUpdateInput>) {
  using R = ProviderConfigUpdateInput;
  return record_description<R>(
      "ProviderConfigUpdateInput", member("provider", &R::provider),
      member("baseUrl", &R::base_url), member("model", &R::model),
      member("setAsDefault", &R::set_as_default),
      member("resumeImportVisionModel", &R::resume_import_vision_model),
      member("clearBaseUrl", &R::clear_base_url), member("clearModel", &R::clear_model));
}

}  // namespace qv::commands
