// PlatformError: the one failure of every platform operation (a code, the user's message and
// the HTTP status of the reply that caused it, 0 for errors made here), its JSON text (what a
// platform command rejects with), the reading of platform replies into JSON or an error, and
// the classification of transport failures of the AI relay. Everything here is free of shared
// state; the standard-error lines are written whole, one per call.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entitlement/platform_messages.h"
#include "support/http_client.h"
#include "support/json_value.h"

namespace qv::entitlement {

struct PlatformError {
  std::uint16_t status = 0;
  std::string code;
  std::string message;

  bool operator==(const PlatformError&) const = default;
};

template <typename T>
using PlatformResult = std::expected<T, PlatformError>;

PlatformError platform_error(std::string_view code, std::string_view message);
PlatformError platform_error_owned(std::string_view code, std::string message);

// {"status":N,"code":"…","message":"…"} compactly; "平台请求失败" should writing fail.
std::string platform_error_to_json(const PlatformError& error);
// The command layer's failure text of a platform command.
std::string failure_text(const PlatformError& error);

// A reply of the platform: its status and headers, and the body as far as it arrived.
// `body_error` is set when the connection broke off after the head; the body is then unusable.
struct PlatformReply {
  int status = 0;
  std::vector<http::Header> headers;
  std::string body;
  std::optional<std::string> body_error;

  std::optional<std::string> header(std::string_view name) const;
};

// The body as text, decoded by the charset of the Content-Type (UTF-8 without one); bytes that
// do not decode become U+FFFD. Fails with the reason the body could not be read.
std::expected<std::string, std::string> reply_body_text(const PlatformReply& reply);

// The reply's JSON value (any type) when its status is 2xx; otherwise `platform_http_error`.
// bad_response "读取响应失败：…" / "响应格式不正确：…" for an unreadable or non-JSON body.
PlatformResult<JsonValue> read_platform_json(const PlatformReply& reply);

// The error of a reply outside 2xx: detail.code / detail.message of a JSON body when they are
// strings, else http_error with the body's first 200 characters, else "服务端返回 STATUS".
PlatformError platform_http_error(const PlatformReply& reply);

// The first `count` characters (Unicode scalar values) of UTF-8 text.
std::string first_characters(std::string_view text, std::size_t count);

// Whole milliseconds since `start`, as the relay's lines report them.
std::int64_t elapsed_ms_since(std::chrono::steady_clock::time_point start);

// A network_error becomes the stage's own message ("session" or "ticket"), with a
// "[platform-ai] stage=… result=network_error elapsed_ms=N" line; anything else passes.
PlatformError map_platform_network_error(PlatformError error, std::string_view stage,
                                         std::chrono::steady_clock::time_point stage_start);

// A chat request that got no reply: ai_connect_error when nothing was connected, else
// ai_submission_unconfirmed; writes the "[platform-ai] stage=submit result=KIND" line.
PlatformError map_ai_submit_error(const http::TransportError& error,
                                  std::chrono::steady_clock::time_point send_start);

// A connect failure that timed out or was refused or reset: the one case the relay resends.
bool is_retryable_connect_error(const http::TransportError& error);

// Writes one line (a line feed is added) to standard error in one piece.
void write_diagnostic_line(std::string_view line);

}  // namespace qv::entitlement
