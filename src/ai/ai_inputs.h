// The input records of the AI commands (prompt streams, model lists, provider settings, resume
// parsing), read from a call's arguments as a JSON object by member name or a JSON array in
// declared order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/json_enum.h"
#include "support/records/path_text.h"
#include "support/records/record_reader.h"

namespace qv::ai {

enum class AiConversationRole { user, assistant };

// The std::type_identity argument is an empty tag that selects the overload for one type. Because
// its template argument lives in qv::ai, argument-dependent lookup also finds this function from
// other namespaces.
constexpr std::array<JsonEnumVariant<AiConversationRole>, 2> describe_enum(
    std::type_identity<AiConversationRole>) {
  return {{{"user", AiConversationRole::user}, {"assistant", AiConversationRole::assistant}}};
}

struct DesktopAiConversationMessage {
  AiConversationRole role = AiConversationRole::user;
  std::string content;
};

// The order of the members here is their position in the array form: ["user", "Hello"] gives role
// user and content "Hello". Swapping two lines would change what array callers mean without any
// compile error.
constexpr auto describe_record(std::type_identity<DesktopAiConversationMessage>) {
  using R = DesktopAiConversationMessage;
  return record_description<R>("DesktopAiConversationMessage", member("role", &R::role),
                               member("content", &R::content));
}

// An empty optional means the caller gave no value, which stays distinct from an empty string or a
// zero. The two lists and thinking_enabled have no such third state: they start out empty and
// false.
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

constexpr auto describe_record(std::type_identity<StartAiPromptStreamInput>) {
  using R = StartAiPromptStreamInput;
  // The JSON names are camelCase and are spelled out by hand, so renaming a C++ field leaves the
  // wire name as it is. In the array form maxTokens has index 10 and scenario index 11; a new
  // member put before them would shift both.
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

constexpr auto describe_record(std::type_identity<FetchAiModelsInput>) {
  using R = FetchAiModelsInput;
  return record_description<R>("FetchAiModelsInput", member("provider", &R::provider),
                               member("baseUrl", &R::base_url), member("apiKey", &R::api_key));
}

// The two clear flags are optional booleans, so absent, false and true can be told apart;
// set_as_default knows just false and true.
struct ProviderConfigUpdateInput {
  std::string provider;
  std::string base_url;
  std::string model;
  bool set_as_default = false;
  std::optional<std::string> resume_import_vision_model;
  std::optional<bool> clear_base_url;
  std::optional<bool> clear_model;
};

constexpr auto describe_record(std::type_identity<ProviderConfigUpdateInput>) {
  using R = ProviderConfigUpdateInput;
  // setAsDefault is a plain member here, unlike thinkingEnabled in StartAiPromptStreamInput, which
  // is declared with a default.
  return record_description<R>(
      "ProviderConfigUpdateInput", member("provider", &R::provider),
      member("baseUrl", &R::base_url), member("model", &R::model),
      member("setAsDefault", &R::set_as_default),
      member("resumeImportVisionModel", &R::resume_import_vision_model),
      member("clearBaseUrl", &R::clear_base_url), member("clearModel", &R::clear_model));
}

// The first five fields match ParseMarkdownResumeInput in name and order, so both records share
// the array positions from content (0) to locale (4). The streamed form adds its own fields after
// them.
struct StartMarkdownResumeStreamInput {
  std::string content;
  std::optional<std::string> provider;
  std::optional<std::string> model;
  std::optional<std::string> base_url;
  std::optional<std::string> locale;
  std::optional<std::string> request_id;
  std::optional<std::string> source_kind;
};

constexpr auto describe_record(std::type_identity<StartMarkdownResumeStreamInput>) {
  using R = StartMarkdownResumeStreamInput;
  // sourceKind is last and defaulted, the same arrangement as scenario in the prompt stream
  // record; a member added after it would end that.
  return record_description<R>(
      "StartMarkdownResumeStreamInput", member("content", &R::content),
      member("provider", &R::provider), member("model", &R::model),
      member("baseUrl", &R::base_url), member("locale", &R::locale),
      member("requestId", &R::request_id), defaulted_member("sourceKind", &R::source_kind));
}

struct ParseMarkdownResumeInput {
  std::string content;
  std::optional<std::string> provider;
  std::optional<std::string> model;
  std::optional<std::string> base_url;
  std::optional<std::string> locale;
};

constexpr auto describe_record(std::type_identity<ParseMarkdownResumeInput>) {
  using R = ParseMarkdownResumeInput;
  return record_description<R>("ParseMarkdownResumeInput", member("content", &R::content),
                               member("provider", &R::provider), member("model", &R::model),
                               member("baseUrl", &R::base_url), member("locale", &R::locale));
}

// The path is a PathText and not a std::string, so it is read by that type's own rules. The four
// fields after it stand at the same array positions as in ParseMarkdownResumeInput.
struct ParsePdfResumeInput {
  PathText file_path;
  std::optional<std::string> provider;
  std::optional<std::string> model;
  std::optional<std::string> base_url;
  std::optional<std::string> locale;
};

constexpr auto describe_record(std::type_identity<ParsePdfResumeInput>) {
  using R = ParsePdfResumeInput;
  return record_description<R>("ParsePdfResumeInput", member("filePath", &R::file_path),
                               member("provider", &R::provider), member("model", &R::model),
                               member("baseUrl", &R::base_url), member("locale", &R::locale));
}

// This record has no provider, model or address, so a caller of the jobs stream cannot choose them
// here. max_tokens is unsigned and optional: no limit given is an empty value, not 0.
struct StartJobsJsonStreamInput {
  std::string system;
  std::string prompt;
  std::optional<std::uint32_t> max_tokens;
  std::optional<std::string> request_id;
  std::optional<std::string> scope;
};

constexpr auto describe_record(std::type_identity<StartJobsJsonStreamInput>) {
  using R = StartJobsJsonStreamInput;
  // The array form is [system, prompt, maxTokens, requestId, scope], with the defaulted member at
  // the end.
  return record_description<R>("StartJobsJsonStreamInput", member("system", &R::system),
                               member("prompt", &R::prompt), member("maxTokens", &R::max_tokens),
                               member("requestId", &R::request_id),
                               defaulted_member("scope", &R::scope));
}

}  // namespace qv::ai
