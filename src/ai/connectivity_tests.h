// The connectivity tests of the direct providers and of the Exa search service: one minimal
// request with the user's stored key ("hi" with one output token, or one search result), and
// how long the exchange took. Nothing is stored; each test is one request at most.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "ai/provider_http.h"
#include "platform/app_handle.h"
#include "platform/credential_store.h"
#include "platform/secret_service_credential_store.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::ai {

struct ConnectivityTestResult {
  bool success = false;
  std::uint64_t latency_ms = 0;  // 0 when nothing was sent
  std::optional<std::string> error_message;
};

void write_json(JsonWriter& out, const ConnectivityTestResult& result);

// The provider named, when `normalize_provider_id` accepts it, else the settings' default. A
// missing key, no answer and a status outside 2xx are results; the settings' and the vault's
// failures are errors.
Result<ConnectivityTestResult> send_provider_connectivity_probe(
    const std::filesystem::path& workspace_root, const std::optional<std::string>& provider,
    const ProviderClient& client = kProbeClient,
    platform::CredentialStore& store = platform::system_credential_store());

struct ExaSettings {
  std::string base_url;  // trimmed, never empty
  std::string api_key;   // trimmed, never empty
};

inline constexpr std::string_view kExaDefaultBaseUrl = "https://api.exa.ai";

// None when no key is stored under "provider.exa_pool.api_key".
Result<std::optional<ExaSettings>> resolve_exa_settings(
    const std::filesystem::path& workspace_root,
    platform::CredentialStore& store = platform::system_credential_store());

// Unlike the provider test, no answer at all is the test's error, not a result.
Result<ConnectivityTestResult> run_exa_connectivity_test(
    const std::filesystem::path& workspace_root, const ProviderClient& client = kProbeClient,
    platform::CredentialStore& store = platform::system_credential_store());

// The commands' bodies.
Result<ConnectivityTestResult> test_ai_connectivity(const std::optional<std::string>& provider,
                                                    platform::AppHandle& app);
Result<ConnectivityTestResult> test_exa_connectivity(platform::AppHandle& app);

}  // namespace qv::ai
