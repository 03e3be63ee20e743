// The model list of one direct provider, asked with the caller's key or the stored one: the
// provider id used and the model ids it offers, sorted by their bytes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ai/ai_inputs.h"
#include "ai/provider_http.h"
#include "platform/app_handle.h"
#include "platform/credential_store.h"
#include "platform/secret_service_credential_store.h"
#include "support/json_value.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::ai {

struct AiModelList {
  std::string provider;
  std::vector<std::string> models;
};

void write_json(JsonWriter& out, const AiModelList& list);

// The string "id" of every item that has one, in order.
std::vector<std::string> parse_model_ids(const JsonValue& items);
// The string "name" of every item that has one, in order, a leading "models/" removed.
std::vector<std::string> parse_gemini_model_names(const JsonValue& items);

// No key gives an empty list without a request. A stored key is sent only to the provider's
// configured address, and any key only over https or to loopback http; a status outside 2xx
// fails, naming the provider and the status, rather than passing for a key with no models.
Result<AiModelList> list_provider_models(
    const std::filesystem::path& workspace_root, const FetchAiModelsInput& input,
    const ProviderClient& client = kProbeClient,
    platform::CredentialStore& store = platform::system_credential_store());

// The command's body.
Result<AiModelList> fetch_ai_models(const FetchAiModelsInput& input, platform::AppHandle& app);

}  // namespace qv::ai
