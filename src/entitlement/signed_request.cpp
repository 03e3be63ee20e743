/*
 * Builds one HTTP request in the device's name, checks it and sends it. send_platform_request
 * calls build_signed_platform_request, which draws a nonce and the time, signs the canonical text,
 * and only then checks the base URL, the joined URL and the headers; a failed check drops the
 * signed values unsent. The method, nonce and timestamp that are signed must be the very ones
 * sent, so each is computed once and used for both.
 */
#include "entitlement/signed_request.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "entitlement/platform_address.h"
#include "entitlement/remote_endpoint.h"
#include "support/ascii.h"
#include "support/clock.h"
#include "support/curl_library.h"

namespace qv::entitlement {
namespace {

// Runs only on what the opened library made.
struct UrlDeleter {
  // The unchecked dereference holds because check_url makes a handle only after curl_library()
  // succeeded, and unique_ptr never calls its deleter on null.
  void operator()(CURLU* url) const { (*http::curl_library())->url_cleanup(url); }
};

// Takes unsigned char because std::isalnum is undefined for negative values. "X-Id" passes, while
// "X Id" fails on its space.
bool is_token_character(unsigned char c) {
  static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return std::isalnum(c) != 0 || kSymbols.find(static_cast<char>(c)) != std::string_view::npos;
}

Status check_header(const http::Header& header) {
  // all_of is true for an empty range, so an empty name needs its own test.
  if (header.name.empty() ||
      !std::ranges::all_of(header.name, [](char c) { return is_token_character(c); })) {
    return failure(fill_message(kHeaderNameInvalidMessage, "name", header.name));
  }
  // A line feed in a value would end the header line and begin another. The failure names the
  // header and leaves its value out.
  if (holds_ascii_control(header.value)) {
    return failure(fill_message(kHeaderValueInvalidMessage, "name", header.name));
  }
  return {};
}

Status check_url(const std::string& url) {
  const http::CurlLibrary& curl = *QV_TRY(http::curl_library());
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl.url());
  if (!parsed) return failure(std::string(kUrlUnparsableMessage));
  // Flags of 0 keep libcurl from guessing a scheme, so a URL without one is refused.
  if (const CURLUcode code = curl.url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0);
      code != CURLUE_OK) {
    return failure(
        fill_message(kUrlRefusedMessage, {{"cause", curl.url_strerror(code)}, {"url", url}}));
  }
  return {};
}

// 16 random bytes become 32 hexadecimal digits; the explicit length keeps zero bytes from ending
// the text early.
std::string fresh_nonce() {
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return lower_hex({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::string upper_ascii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

PlatformError build_error(std::string message) {
  return platform_error_owned("request_build_error", std::move(message));
}

}  // namespace

std::string canonical_request_text(std::string_view device_id, std::string_view method,
                                   std::string_view path, std::string_view nonce,
                                   std::int64_t timestamp_ms, std::string_view body) {
  // An empty body still adds its digest, so the sixth part is never blank.
  return fmt::format("{}\n{}\n{}\n{}\n{}\n{}", device_id, method, path, nonce, timestamp_ms,
                     sha256_lower_hex(body));
}

// The pair ("q", "a b&c") becomes "q=a+b%26c". Bytes are encoded singly, so a two-byte UTF-8
// character gives two %XX groups.
std::string form_urlencoded(const QueryPairs& pairs) {
  const auto encode = [](std::string_view text) {
    std::string out;
    for (const char byte : text) {
      const auto c = static_cast<unsigned char>(byte);
      if (std::isalnum(c) != 0 || c == '*' || c == '-' || c == '.' || c == '_') {
        out.push_back(byte);
      } else if (c == ' ') {
        out.push_back('+');
      } else {
        out += fmt::format("%{:02X}", c);
      }
    }
    return out;
  };
  std::string serialized;
  for (const auto& [name, value] : pairs) {
    // Even a pair of empty strings adds "=", so the text is empty only before the first pair.
    if (!serialized.empty()) serialized.push_back('&');
    serialized += encode(name) + "=" + encode(value);
  }
  return serialized;
}

PlatformResult<http::Request> build_signed_platform_request(const PlatformRequest& request) {
  const VerifiedDevice& device = *request.device;
  const std::string nonce = fresh_nonce();
  const auto timestamp = now_epoch_ms();
  if (!timestamp) return std::unexpected(platform_error_owned("clock_error", timestamp.error()));
  const std::string device_id = device.record.device_id.value_or("");
  const std::string method = upper_ascii(request.method);
  // No body and an empty body sign alike, and neither is sent.
  const std::string body = request.body.value_or("");
  const std::string signature = sign_base64(
      device.signing_key,
      canonical_request_text(device_id, method, request.path, nonce, *timestamp, body));

  if (auto allowed = check_platform_base_url(device.base_url); !allowed) {
    return std::unexpected(build_error(std::move(allowed).error()));
  }
  http::Request built;
  built.method = method;
  // Joined without a separator. The signature covers request.path alone, not a path that base_url
  // may already hold.
  built.url = device.base_url + request.path;
  if (!request.query.empty()) built.url += "?" + form_urlencoded(request.query);
  if (auto parsed = check_url(built.url); !parsed) {
    return std::unexpected(build_error(std::move(parsed).error()));
  }
  built.headers = {{"X-Device-Id", device_id},
                   {"X-Nonce", nonce},
                   {"X-Timestamp", std::to_string(*timestamp)},
                   {"X-Signature", signature}};
  built.headers.insert(built.headers.end(), request.headers.begin(), request.headers.end());
  // Covers the four signed headers as well as the caller's; the fixed Content-Type joins
  // afterwards.
  for (const http::Header& header : built.headers) {
    if (auto valid = check_header(header); !valid) {
      return std::unexpected(build_error(std::move(valid).error()));
    }
  }
  if (!body.empty()) {
    built.headers.push_back({"Content-Type", "application/json"});
    built.body = body;
  }
  return prepare_on_client(request.client, std::move(built));
}

PlatformResult<PlatformReply> send_platform_request(const PlatformRequest& request) {
  auto built = build_signed_platform_request(request);
  if (!built) return std::unexpected(std::move(built).error());
  auto reply = execute_platform_request(*built);
  // Comes before the test of the reply, so that failures are reported too.
  report_endpoint_outcome(reply.has_value());
  if (!reply) {
    return std::unexpected(platform_error_owned(
        "network_error", fill_message(kNetworkRequestFailedMessage, "cause", reply.error().text)));
  }
  return std::move(*reply);
}

}  // namespace qv::entitlement
