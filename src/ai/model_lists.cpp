/*
 * Asks one AI provider which models it offers and returns their ids in sorted order. A call first
 * settles the provider, the base address and the key, then checks where the key may go, and only
 * after that builds a GET request in the form of the provider's family. The reply is tested for
 * status, body and JSON in that order, and the family decides again which array of it holds the
 * ids. Having no key ends the work early with an empty list, while a failed request or an
 * unreadable reply becomes a message naming the family.
 */
#include "ai/model_lists.h"

#include <algorithm>

#include "ai/ai_messages.h"
#include "ai/provider_resolution.h"
#include "ai/provider_settings.h"
#include "platform/paths.h"
#include "support/http_status_text.h"
#include "support/json_reader.h"
#include "support/percent_encode.h"
#include "support/unicode_trim.h"
#include "workspace/settings_store.h"
#include "workspace/vault_read.h"

namespace qv::ai {
namespace {

enum class Family { anthropic, gemini, openai_compatible };

Family family_of(std::string_view provider_id) {
  if (provider_id == "gemini") return Family::gemini;
  if (provider_id == "anthropic") return Family::anthropic;
  // An id that is neither of the two is asked in the OpenAI form; this function rejects nothing.
  return Family::openai_compatible;
}

std::string_view family_label(Family family) {
  switch (family) {
    case Family::anthropic: return "Anthropic";
    case Family::gemini: return "Gemini";
    case Family::openai_compatible: return "OpenAI";
  }
  return "OpenAI";
}

ProviderCall list_call(Family family, const std::string& base, const std::string& key) {
  ProviderCall call;
  call.method = "GET";
  switch (family) {
    case Family::anthropic:
      call.url = base + "/v1/models";
      call.headers = {{"x-api-key", key}, {"anthropic-version", "2023-06-01"}};
      break;
    case Family::gemini:
      // The key is part of the URL here, so it must be encoded: a raw "&" or "#" inside it would
      // cut it short.
      call.url = base + "/models?key=" + support::percent_encode_unreserved(key);
      break;
    case Family::openai_compatible:
      call.url = base + "/models";
      call.headers = {{"Authorization", "Bearer " + key}};
      break;
  }
  return call;
}

std::vector<std::string> model_ids(Family family, const JsonValue& reply) {
  // Null stands for a reply that is no object, a missing member and a member that is no array, so
  // an odd shape ends as an empty list, not as a failure. The pointer refers into the reply and
  // lives no longer than it.
  const auto member_array = [&](const char* name) -> const JsonValue* {
    if (!reply.is_object()) return nullptr;
    const auto found = reply.find(name);
    return found != reply.end() && found->is_array() ? &*found : nullptr;
  };
  switch (family) {
    case Family::anthropic:
      if (const JsonValue* data = member_array("data")) return parse_model_ids(*data);
      return {};
    case Family::gemini:
      if (const JsonValue* models = member_array("models")) return parse_gemini_model_names(*models);
      return {};
    case Family::openai_compatible:
      if (const JsonValue* data = member_array("data")) return parse_model_ids(*data);
      // A bare array is taken as the list itself: [{"id":"b"}] gives "b" just as
      // {"data":[{"id":"b"}]} does.
      if (reply.is_array()) return parse_model_ids(reply);
      return {};
  }
  return {};
}

std::vector<std::string> string_members(const JsonValue& items, const char* name) {
  std::vector<std::string> values;
  if (!items.is_array()) return values;
  for (const JsonValue& item : items) {
    // Unfit items are skipped, not replaced by blanks, so the result can be shorter than the
    // array: [{"id":"a"},{"id":7},"b"] gives only "a".
    if (!item.is_object()) continue;
    const auto found = item.find(name);
    if (found != item.end() && found->is_string()) values.push_back(found->get<std::string>());
  }
  return values;
}

}  // namespace

void write_json(JsonWriter& out, const AiModelList& list) {
  JsonObjectWriter object(out);
  object.member("provider", list.provider);
  object.member("models", list.models);
}

std::vector<std::string> parse_model_ids(const JsonValue& items) {
  return string_members(items, "id");
}

std::vector<std::string> parse_gemini_model_names(const JsonValue& items) {
  std::vector<std::string> names = string_members(items, "name");
  for (std::string& name : names) {
    // 7 is the length of "models/". Only a leading one goes, so "models/gemini-2.5-pro" becomes
    // "gemini-2.5-pro" and "tunedModels/x" stays whole.
    if (name.starts_with("models/")) name.erase(0, 7);
  }
  return names;
}

Result<AiModelList> list_provider_models(const std::filesystem::path& workspace_root,
                                         const FetchAiModelsInput& input,
                                         const ProviderClient& client,
                                         platform::CredentialStore& store) {
  const auto settings = QV_TRY(workspace::load_workspace_settings(workspace_root));
  AiModelList list{.provider = QV_TRY(provider_id_or_default(input.provider, settings))};
  const std::string configured = configured_base_url(settings, list.provider);
  // An address of nothing but blanks trims to empty and so falls back to the configured one.
  const std::string given_base =
      input.base_url ? support::trimmed_unicode(*input.base_url) : std::string();
  const std::string base_url = given_base.empty() ? configured : given_base;

  std::string key = input.api_key ? support::trimmed_unicode(*input.api_key) : std::string();
  // Must be noted before the vault lookup fills the key, because the check against the configured
  // address applies to stored keys alone.
  const bool stored_key = key.empty();
  if (stored_key) {
    // An unreadable vault counts as no key, the same as an absent one.
    const auto read = workspace::read_secret(workspace_root, provider_key_name(list.provider), store);
    if (read && *read) key = support::trimmed_unicode(**read);
  }
  // Leaves before the address checks, so a missing key gives an empty list with the provider
  // filled in even when the address would be refused.
  if (key.empty()) return list;
  if (stored_key) QV_TRY_STATUS(check_stored_key_address(base_url, configured, list.provider));
  const std::string base = without_trailing_slashes(base_url);
  QV_TRY_STATUS(check_key_destination(base));

  const Family family = family_of(list.provider);
  const std::string label(family_label(family));
  // A refused request ends at its head and then has neither a body nor a body failure, so the
  // status must be tested before either is read.
  const auto reply = send_provider_call(list_call(family, base, key), client, key,
                                        BodyWanted::on_success);
  if (!reply) {
    return failure(
        fill_message(kModelListFailedMessage, {{"family", label}, {"cause", reply.error()}}));
  }
  if (!reply->success()) {
    return failure(
        fill_message(kModelListRefusedMessage, {{"family", label},
                                                {"provider", list.provider},
                                                {"status", http::status_text(reply->status)}}));
  }
  // After a 2xx status a missing body means that it broke off, and then body_failure is set and
  // can be dereferenced.
  if (!reply->body) {
    return failure(fill_message(kModelListUnreadableMessage,
                                {{"family", label}, {"cause", *reply->body_failure}}));
  }
  auto parsed = parse_json_text(*reply->body);
  if (!parsed) {
    // send_provider_call cleans its failure texts but hands the body on as it came, so a parser
    // message built from that body is scrubbed here.
    return failure(
        fill_message(kModelListUnreadableMessage,
                     {{"family", label}, {"cause", scrub_key(std::move(parsed).error(), key)}}));
  }
  list.models = model_ids(family, *parsed);
  std::sort(list.models.begin(), list.models.end());
  return list;
}

Result<AiModelList> fetch_ai_models(const FetchAiModelsInput& input, platform::AppHandle&) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  return list_provider_models(root, input);
}

}  // namespace qv::ai
