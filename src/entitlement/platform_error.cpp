/*
 * Turns platform replies and transport failures into JSON values or PlatformError records. A
 * reply's body is first decoded to UTF-8 by its charset, then parsed; a status outside 200 to 299
 * takes the error path, which draws on the same decoding but tolerates a body it cannot read. The
 * network mappers also write a diagnostic line to stderr, with the stage and the elapsed time,
 * before they replace the technical cause with a fixed message.
 */
#include "entitlement/platform_error.h"

#include <fmt/format.h>
#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "support/display_path.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "support/utf8.h"

namespace qv::entitlement {
namespace {

// U+FFFD, the replacement character, in UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::size_t kMessageCharacters = 200;

// The cast to unsigned char is required: std::tolower is undefined for negative values other than
// EOF, which bytes above 0x7F can be as plain char.
std::string lower_ascii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

// The charset parameter of a Content-Type value, lower-cased, without quotes.
std::optional<std::string> charset_of(std::string_view content_type) {
  // For example, text/html; charset="GBK"; x=1 gives gbk. Lower-casing the whole value lets the
  // search and the later comparison with "utf-8" ignore case.
  const std::string lowered = lower_ascii(content_type);
  const std::size_t at = lowered.find("charset=");
  if (at == std::string::npos) return std::nullopt;
  std::string_view value = std::string_view(lowered).substr(at + 8);
  // Without a semicolon find returns npos and substr keeps the rest.
  value = value.substr(0, value.find(';'));
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

// Converts with iconv, a replacement character for every byte it cannot take; nothing when the
// charset is unknown.
std::optional<std::string> convert_to_utf8(std::string_view bytes, const std::string& charset) {
  iconv_t converter = iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string text;
  std::string input(bytes);
  char* in = input.data();
  std::size_t in_left = input.size();
  char buffer[4096];
  // Each round either consumes input, empties a full buffer or skips one bad byte, so the loop
  // ends.
  while (in_left > 0) {
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t converted = iconv(converter, &in, &in_left, &out, &out_left);
    // Appended before the result is examined, because iconv may have written output before it
    // stopped with an error.
    text.append(buffer, static_cast<std::size_t>(out - buffer));
    if (converted == static_cast<std::size_t>(-1)) {
      // The output buffer was full; in and in_left already point past what was converted, so the
      // next round carries on from there.
      if (errno == E2BIG) continue;
      text.append(kReplacement);  // an invalid or cut-short sequence
      ++in;
      --in_left;
    }
  }
  iconv_close(converter);
  return qv::utf8_lossy(text);
}

// The pointer refers into the object and is valid only as long as it lives.
const JsonValue* string_member(const JsonValue& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return nullptr;
  return &*found;
}

}  // namespace

// Counts code points, not bytes, so a cut does not split a character: "éa" with a count of 1 keeps
// the two bytes of "é".
std::string first_characters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) {
    char32_t code_point = 0;
    const std::size_t length = support::decode_utf8_at(text, at, code_point);
    // A byte that does not decode counts as one character, which keeps the loop moving.
    at += length == 0 ? 1 : length;
  }
  return std::string(text.substr(0, at));
}

// Status 0 marks an error that did not come from an HTTP status.
PlatformError platform_error(std::string_view code, std::string_view message) {
  return PlatformError{0, std::string(code), std::string(message)};
}

PlatformError platform_error_owned(std::string_view code, std::string message) {
  return PlatformError{0, std::string(code), std::move(message)};
}

std::string platform_error_to_json(const PlatformError& error) {
  JsonWriter out(JsonForm::compact);
  {
    // The inner block destroys the object writer before take() collects the text.
    JsonObjectWriter object(out);
    object.member("status", error.status);
    object.member("code", error.code);
    object.member("message", error.message);
  }
  return std::move(out).take();
}

std::string failure_text(const PlatformError& error) { return platform_error_to_json(error); }

// Builds a temporary head, copying the headers, to reuse its lookup.
std::optional<std::string> PlatformReply::header(std::string_view name) const {
  return http::ResponseHead{status, headers}.header(name);
}

std::expected<std::string, std::string> reply_body_text(const PlatformReply& reply) {
  if (reply.body_error) return std::unexpected(*reply.body_error);
  const auto content_type = reply.header("Content-Type");
  const auto charset = content_type ? charset_of(*content_type) : std::nullopt;
  if (charset && *charset != "utf-8" && *charset != "utf8") {
    // A charset iconv does not know falls through to the lossy UTF-8 reading below.
    if (auto converted = convert_to_utf8(reply.body, *charset)) return std::move(*converted);
  }
  return qv::utf8_lossy(reply.body);
}

PlatformResult<JsonValue> read_platform_json(const PlatformReply& reply) {
  // The status is judged before the body, so a 500 whose body broke off is still reported as a
  // 500, not as bad_response.
  if (reply.status < 200 || reply.status > 299) return std::unexpected(platform_http_error(reply));
  auto text = reply_body_text(reply);
  if (!text) {
    return std::unexpected(platform_error_owned(
        "bad_response", fill_message(kResponseUnreadableMessage, "cause", text.error())));
  }
  auto value = parse_json_text(*text);
  if (!value) {
    return std::unexpected(platform_error_owned(
        "bad_response", fill_message(kResponseMalformedMessage, "cause", value.error())));
  }
  return std::move(*value);
}

PlatformError platform_http_error(const PlatformReply& reply) {
  // An unreadable body counts as empty here, which leads to the message built from the status.
  const std::string text = reply_body_text(reply).value_or("");
  const auto value = parse_json_text(text);
  // Points into value, which must outlive its use below.
  const JsonValue* detail = nullptr;
  if (value && value->is_object()) {
    if (const auto found = value->find("detail"); found != value->end()) detail = &*found;
  }
  PlatformError error;
  error.status = static_cast<std::uint16_t>(reply.status);
  // A 403 with {"detail":{"code":"x","message":"y"}} yields code x and message y. If detail is a
  // plain string, the code is http_error and the message is the start of the raw body.
  const JsonValue* code = detail != nullptr ? string_member(*detail, "code") : nullptr;
  error.code = code != nullptr ? code->get<std::string>() : "http_error";
  if (const JsonValue* message = detail != nullptr ? string_member(*detail, "message") : nullptr) {
    error.message = message->get<std::string>();
  } else if (!text.empty()) {
    error.message = first_characters(text, kMessageCharacters);
  } else {
    error.message = fill_message(kServerStatusMessage, "status", std::to_string(reply.status));
  }
  return error;
}

// The steady clock keeps the figure right when the system time is changed.
std::int64_t elapsed_ms_since(std::chrono::steady_clock::time_point start) {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// The newline is added before a single write under the lock, so lines from several threads do not
// mix.
void write_diagnostic_line(std::string_view line) {
  static std::mutex stderr_mutex;
  std::lock_guard lock(stderr_mutex);
  std::string whole(line);
  whole.push_back('\n');
  std::fwrite(whole.data(), 1, whole.size(), stderr);
  std::fflush(stderr);
}

PlatformError map_platform_network_error(PlatformError error, std::string_view stage,
                                         std::chrono::steady_clock::time_point stage_start) {
  // Errors with another code pass through unchanged and unlogged.
  if (error.code != "network_error") return error;
  write_diagnostic_line(fmt::format("[platform-ai] stage={} result=network_error elapsed_ms={}",
                                    stage, elapsed_ms_since(stage_start)));
  return platform_error(
      "network_error", stage == "session" ? kSessionUnreachableMessage : kTicketUnreachableMessage);
}

// Separates a submission that never connected from one whose fate is unknown. After a connection
// was made the service may have received the request, so the second case must not be reported as a
// plain failure to connect.
PlatformError map_ai_submit_error(const http::TransportError& error,
                                  std::chrono::steady_clock::time_point send_start) {
  const bool connect = error.connect_failed;
  const bool timeout = error.timed_out;
  const char* kind = connect ? (timeout ? "connect_timeout" : "connect_error")
                             : (timeout ? "response_timeout" : "response_missing");
  write_diagnostic_line(fmt::format("[platform-ai] stage=submit result={} elapsed_ms={}", kind,
                                    elapsed_ms_since(send_start)));
  if (connect) {
    return platform_error("ai_connect_error", kAiUnreachableMessage);
  }
  return platform_error("ai_submission_unconfirmed", kAiSubmissionUnconfirmedMessage);
}

// Accepts connect failures that timed out, were refused or were reset. A time-out after connecting
// does not qualify, since the request may already have been sent.
bool is_retryable_connect_error(const http::TransportError& error) {
  if (!error.connect_failed) return false;
  return error.timed_out || error.os_error == ECONNREFUSED || error.os_error == ECONNRESET;
}

}  // namespace qv::entitlement
