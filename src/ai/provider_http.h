// How a request that carries a user's own API key goes out to a provider, and what of it may
// come back in a message. Keys travel only over https (plain http only to this machine's
// loopback), no redirect is followed (it would hand the key's header or query to whatever host
// the answer names), and every text built from an exchange has the request's query and the
// key itself taken out. One request per call; nothing is shared between calls.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/http_client.h"
#include "support/result.h"

namespace qv::ai {

// The whole-request limit of one provider call: 15 s for probes and model lists, 120 s for a
// completion; tests lower it. A reply body past `max_reply_bytes` ends the call with a failure
// instead of growing in memory: no model list or completion comes near 8 MiB.
struct ProviderClient {
  std::chrono::milliseconds request_limit{15000};
  std::size_t max_reply_bytes = std::size_t{8} << 20;
};

inline constexpr ProviderClient kProbeClient{std::chrono::milliseconds(15000)};
inline constexpr ProviderClient kCompletionClient{std::chrono::milliseconds(120000)};

// The base address with every trailing "/" removed.
std::string without_trailing_slashes(std::string_view base_url);

// The address up to its query or fragment: what messages may show of a request's URL.
std::string without_query(std::string_view url);

// Fails, naming the address without its query, unless it is https or loopback http.
Status check_key_destination(std::string_view url);

// The text with every occurrence of the key replaced by "***": as is, percent-encoded (either case of
// hex digits), form-encoded and as it reads inside a JSON string.
std::string scrub_key(std::string text, std::string_view key);

// Which bodies are worth waiting for: a probe needs none on success, a Gemini completion none
// on failure. An unwanted body is not read; the transfer ends once its head is in.
enum class BodyWanted { always, on_success, on_failure };

struct ProviderReply {
  int status = 0;
  // When the head arrived, before any of the body.
  std::chrono::steady_clock::time_point head_at;
  // None when the body was not wanted or broke off.
  std::optional<std::string> body;
  // The client's (scrubbed) text when the body broke off after the head.
  std::optional<std::string> body_failure;

  bool success() const { return status >= 200 && status <= 299; }
};

struct ProviderCall {
  std::string method = "POST";
  std::string url;
  std::vector<http::Header> headers;
  std::string body;
};

// Sends the call with the client's limit and no redirects. No answer gives the client's text
// with the query and key taken out.
Result<ProviderReply> send_provider_call(const ProviderCall& call, const ProviderClient& client,
                                         std::string_view key, BodyWanted wanted);

}  // namespace qv::ai
