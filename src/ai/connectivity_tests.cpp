/*
 * Each test runs in the same order: read the workspace settings, read the stored key, check that
 * the key may go to the configured address, send one request, and turn the reply into a
 * ConnectivityTestResult. A missing key or a refused address ends the test early through not_sent,
 * so the key never leaves in those cases. The two tests differ in what they time and in how they
 * report that no reply came.
 */
#include "ai/connectivity_tests.h"

#include <chrono>

#include "ai/ai_messages.h"
#include "ai/provider_resolution.h"
#include "ai/provider_settings.h"
#include "platform/paths.h"
#include "support/http_status_text.h"
#include "support/percent_encode.h"
#include "support/unicode_trim.h"
#include "workspace/settings_store.h"
#include "workspace/vault_read.h"

namespace qv::ai {
namespace {

constexpr std::string_view kExaKeyName = "provider.exa_pool.api_key";

// Takes steady clock points, so a change of the system time during the request cannot distort the
// result. Fractions of a millisecond are cut off: 1.9 ms reads as 1.
std::uint64_t elapsed_ms(std::chrono::steady_clock::time_point started,
                         std::chrono::steady_clock::time_point ended) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(ended - started).count());
}

ConnectivityTestResult not_sent(std::string message) {
  return ConnectivityTestResult{.success = false, .latency_ms = 0, .error_message = std::move(message)};
}

// Builds the smallest chat request in the form the provider expects. Gemini takes the key in the
// address and Anthropic in its own header beside a version header; any other id gets the
// "/chat/completions" form with a bearer key. The base must come without trailing slashes, since
// each path begins with one.
ProviderCall probe_call(std::string_view provider_id, const std::string& base,
                        const std::string& model, const std::string& key) {
  ProviderCall call;
  call.headers.push_back({"Content-Type", "application/json"});
  if (provider_id == "gemini") {
    // The key is percent-encoded because it sits in the query, where a raw "&" would end the
    // parameter: "a&b" has to travel as "a%26b".
    call.url = base + "/models/" + model + ":generateContent?key=" +
               support::percent_encode_unreserved(key);
    call.body = R"({"contents":[{"parts":[{"text":"hi"}]}],"generationConfig":{"maxOutputTokens":1}})";
    return call;
  }
  call.body = write_compact_json(JsonValue{
      {"max_tokens", 1},
      {"messages", JsonValue::array({JsonValue{{"content", "hi"}, {"role", "user"}}})},
      {"model", model}});
  if (provider_id == "anthropic") {
    call.url = base + "/v1/messages";
    call.headers.push_back({"x-api-key", key});
    call.headers.push_back({"anthropic-version", "2023-06-01"});
  } else {
    call.url = base + "/chat/completions";
    call.headers.push_back({"Authorization", "Bearer " + key});
  }
  return call;
}

// A status outside 2xx with its body, or the stand-in when the body broke off.
std::string rejection_text(std::string_view message, const ProviderReply& reply,
                           std::string_view key) {
  // A provider may echo the key in its error body, so the body goes through scrub_key before it
  // becomes part of a message that is shown.
  const std::string body =
      reply.body ? scrub_key(*reply.body, key) : std::string(kErrorBodyUnreadableMessage);
  return fill_message(message, {{"status", http::status_text(reply.status)}, {"body", body}});
}

}  // namespace

void write_json(JsonWriter& out, const ConnectivityTestResult& result) {
  JsonObjectWriter object(out);
  object.member("success", result.success);
  object.member("latencyMs", result.latency_ms);
  object.member("errorMessage", result.error_message);
}

Result<ConnectivityTestResult> send_provider_connectivity_probe(
    const std::filesystem::path& workspace_root, const std::optional<std::string>& provider,
    const ProviderClient& client, platform::CredentialStore& store) {
  const auto settings = QV_TRY(workspace::load_workspace_settings(workspace_root));
  const std::string id = QV_TRY(provider_id_or_default(provider, settings));
  const std::string base = without_trailing_slashes(configured_base_url(settings, id));
  const std::string model = configured_model(settings, id);
  const auto stored = QV_TRY(workspace::read_secret(workspace_root, provider_key_name(id), store));
  // A stored key of nothing but whitespace counts as missing, just like one that was never stored.
  const std::string key(stored ? support::trim_unicode_whitespace(*stored) : std::string_view());
  if (key.empty()) return not_sent(fill_message(kTestKeyMissingMessage, "provider", id));
  // Must stay ahead of the request, because both the address and the headers built by probe_call
  // can carry the key.
  if (Status destination = check_key_destination(base); !destination) {
    return not_sent(destination.error());
  }

  const auto started = std::chrono::steady_clock::now();
  const auto reply =
      send_provider_call(probe_call(id, base, model, key), client, key, BodyWanted::on_failure);
  // Read after the call has returned, so for a refused request the time also covers reading the
  // error body.
  const auto ended = std::chrono::steady_clock::now();
  ConnectivityTestResult result{.success = false, .latency_ms = elapsed_ms(started, ended)};
  // No reply is still a result here: success stays false, the measured time is kept, and the cause
  // goes into the message.
  if (!reply) {
    result.error_message = fill_message(kConnectionFailedMessage, "cause", reply.error());
  } else if (reply->success()) {
    result.success = true;
  } else {
    result.error_message = rejection_text(kProviderRefusedMessage, *reply, key);
  }
  return result;
}

Result<std::optional<ExaSettings>> resolve_exa_settings(const std::filesystem::path& workspace_root,
                                                        platform::CredentialStore& store) {
  const auto settings = QV_TRY(workspace::load_workspace_settings(workspace_root));
  std::string base(support::trim_unicode_whitespace(settings.ai.exa_pool_base_url));
  // A blank setting falls back to the public address, which keeps base_url from ever being empty.
  if (base.empty()) base = kExaDefaultBaseUrl;
  const auto stored = QV_TRY(workspace::read_secret(workspace_root, kExaKeyName, store));
  const std::string key(stored ? support::trim_unicode_whitespace(*stored) : std::string_view());
  if (key.empty()) return std::optional<ExaSettings>();
  return std::optional<ExaSettings>(ExaSettings{std::move(base), key});
}

Result<ConnectivityTestResult> run_exa_connectivity_test(const std::filesystem::path& workspace_root,
                                                         const ProviderClient& client,
                                                         platform::CredentialStore& store) {
  const auto exa = QV_TRY(resolve_exa_settings(workspace_root, store));
  if (!exa) return not_sent(std::string(kExaKeyMissingMessage));
  ProviderCall call;
  call.url = without_trailing_slashes(exa->base_url) + "/search";
  if (Status destination = check_key_destination(call.url); !destination) {
    return not_sent(destination.error());
  }
  call.headers = {{"Authorization", "Bearer " + exa->api_key}, {"Content-Type", "application/json"}};
  call.body = R"({"numResults":1,"query":"test"})";

  const auto started = std::chrono::steady_clock::now();
  const auto reply = send_provider_call(call, client, exa->api_key, BodyWanted::on_failure);
  // Returned as a failure, so the elapsed time is lost in this case, unlike in the provider test.
  if (!reply) return failure(fill_message(kConnectionFailedMessage, "cause", reply.error()));
  ConnectivityTestResult result{.success = reply->success(),
                                .latency_ms = elapsed_ms(started, reply->head_at)};
  if (!result.success)
    result.error_message = rejection_text(kExaRefusedMessage, *reply, exa->api_key);
  return result;
}

Result<ConnectivityTestResult> test_ai_connectivity(const std::optional<std::string>& provider,
                                                    platform::AppHandle&) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  // The client and the credential store come from the declaration's defaults; other callers can
  // pass their own.
  return send_provider_connectivity_probe(root, provider);
}

Result<ConnectivityTestResult> test_exa_connectivity(platform::AppHandle&) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  return run_exa_connectivity_test(root);
}

}  // namespace qv::ai
