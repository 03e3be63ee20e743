// The three HTTP clients every platform request travels on, as settings of the HTTP wrapper:
//
//   platform http client      30 s for the whole exchange, replies up to 4 MiB
//   platform stream client    15 s to connect, no overall limit
//   platform recovery client  8 s for the whole exchange, replies up to 4 MiB
//
// None consults a proxy. Each request has a connection of its own, so nothing is ever resent
// on a reused connection behind the caller's back. The HTTP layer follows no redirect: a
// signature and its body must not reach another host, and the unsigned GETs follow one only
// within their origin themselves (anonymous_request.h).
#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "entitlement/platform_error.h"
#include "support/http_client.h"

namespace qv::entitlement {

struct PlatformClient {
  std::string_view name;
  std::optional<std::chrono::milliseconds> total_timeout;
  std::optional<std::chrono::milliseconds> connect_timeout;
  // A longer reply ends the exchange (the reply's body_error says why); none for the stream
  // client, whose reader bounds what it keeps by the kind of each piece.
  std::optional<std::size_t> max_reply_bytes;
};

// Every JSON reply of the platform is small; a larger one is a broken or hostile server.
inline constexpr std::size_t kMaxJsonReplyBytes = std::size_t{4} << 20;

PlatformClient platform_http_client();
PlatformClient platform_stream_client();
PlatformClient platform_recovery_client();

// Time limits of the clients; tests lower them so a time-out takes milliseconds.
struct PlatformClientLimits {
  std::chrono::milliseconds http_total{30'000};
  std::chrono::milliseconds stream_connect{15'000};
  std::chrono::milliseconds recovery_total{8'000};
};
void set_platform_client_limits_for_testing(const PlatformClientLimits& limits);

// A PEM file of certificate authorities every platform client trusts instead of the system's,
// for tests whose platform speaks https with a test authority; empty restores the system's.
// The program never sets it; qv-invoke takes it from QV_PLATFORM_CA_FILE.
void set_platform_ca_file_for_testing(std::string ca_file);

// The request with the client's limits (time and reply size), proxies off, redirects refused.
http::Request prepare_on_client(const PlatformClient& client, http::Request request);

// Performs a prepared request. A reply whose body broke off after its head is a reply with
// `body_error` set; only an exchange that brought no head is a transport error.
std::expected<PlatformReply, http::TransportError> execute_platform_request(
    const http::Request& request);

}  // namespace qv::entitlement
