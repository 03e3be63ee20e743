/*
 * Sends one provider request that carries an API key and cleans the failure texts that come of it.
 * A callback on the response head records status and time and stops the transfer when the caller
 * does not want the body; a marker text tells that stop from a real failure. A failure before the
 * head becomes an error result, while one after it still gives a reply with its status. A body
 * that arrives is handed on unscrubbed, so callers clean what they quote from it.
 */
#include "ai/provider_http.h"

#include "ai/ai_messages.h"
#include "support/https_or_loopback.h"
#include "support/json_writer.h"
#include "support/percent_encode.h"

namespace qv::ai {
namespace {

// Stops a transfer whose body is not wanted; never shown, the head tells what happened.
constexpr std::string_view kBodyNotWanted = "provider body not wanted";

void mask_all(std::string& text, std::string_view piece) {
  // An empty piece would match at every position and the loop would never end.
  if (piece.empty()) return;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) {
    text.replace(at, piece.size(), "***");
    // The search goes on behind the mask; otherwise a key of "*" would match its own replacement
    // for ever.
    at += 3;
  }
}

std::string lower_hex(std::string text) {
  for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
    // Changes only the two characters after a "%": "A%2F" becomes "A%2f". The size bound covers a
    // "%" near the end of the text.
    for (std::size_t digit = at + 1; digit <= at + 2 && digit < text.size(); ++digit) {
      if (text[digit] >= 'A' && text[digit] <= 'F') text[digit] = static_cast<char>(text[digit] + 32);
    }
  }
  return text;
}

// application/x-www-form-urlencoded: a blank is "+", "*" stays, the rest as percent-encoding.
std::string form_encoded(std::string_view key) {
  std::string encoded;
  for (const char c : key) {
    if (c == ' ') {
      encoded.push_back('+');
    } else if (c == '*') {
      encoded.push_back('*');
    } else {
      // Encodes one byte at a time, so "a b*" gives "a+b*" where plain percent-encoding gives
      // "a%20b%2A".
      encoded += support::percent_encode_unreserved(std::string_view(&c, 1));
    }
  }
  return encoded;
}

// The client names the URL in its messages; the query may hold the key.
std::string shown_without_query(std::string text, const std::string& url) {
  const std::string shown = without_query(url);
  for (std::size_t at = text.find(url); at != std::string::npos; at = text.find(url, at)) {
    text.replace(at, url.size(), shown);
    // For a URL without a query the shown form equals the URL, so a search that did not step past
    // it would find it again without end.
    at += shown.size();
  }
  return text;
}

bool wants_body(BodyWanted wanted, int status) {
  const bool success = status >= 200 && status <= 299;
  switch (wanted) {
    case BodyWanted::always: return true;
    case BodyWanted::on_success: return success;
    case BodyWanted::on_failure: return !success;
  }
  return true;
}

}  // namespace

std::string without_trailing_slashes(std::string_view base_url) {
  while (!base_url.empty() && base_url.back() == '/') base_url.remove_suffix(1);
  return std::string(base_url);
}

std::string without_query(std::string_view url) {
  return std::string(url.substr(0, url.find_first_of("?#")));
}

Status check_key_destination(std::string_view url) {
  if (http::is_https_or_loopback_http(url)) return {};
  return failure(fill_message(kKeyNeedsHttpsMessage, "address", without_query(url)));
}

std::string scrub_key(std::string text, std::string_view key) {
  if (key.empty()) return text;
  const std::string percent = support::percent_encode_unreserved(key);
  const std::string form = form_encoded(key);
  const std::string quoted = quote_json_string(key);
  // Longest forms first, so that a shorter one cannot break up a longer one's occurrence.
  for (const std::string& piece : {percent, lower_hex(percent), form, lower_hex(form),
                                   quoted.substr(1, quoted.size() - 2), std::string(key)}) {
    mask_all(text, piece);
  }
  return text;
}

Result<ProviderReply> send_provider_call(const ProviderCall& call, const ProviderClient& client,
                                         std::string_view key, BodyWanted wanted) {
  http::Request request;
  request.method = call.method;
  request.url = call.url;
  request.headers = call.headers;
  request.body = call.body;
  request.total_timeout = client.request_limit;
  request.redirects = http::RedirectPolicy::refuse;
  request.carries_secret = true;
  request.max_body_bytes = client.max_reply_bytes;

  ProviderReply reply;
  // Runs while the exchange is under way and fills the reply in place. The failure it returns ends
  // the transfer and comes back as the error text compared below.
  request.on_response_head = [&](const http::ResponseHead& head) -> Status {
    reply.status = head.status;
    reply.head_at = std::chrono::steady_clock::now();
    if (!wants_body(wanted, head.status)) return failure(std::string(kBodyNotWanted));
    return {};
  };

  auto outcome = http::exchange(request);
  if (outcome) {
    reply.status = outcome->status;
    // An unset time means that the callback did not run; the current time then stands in, so a
    // returned reply has its head time set.
    if (reply.head_at == std::chrono::steady_clock::time_point{}) {
      reply.head_at = std::chrono::steady_clock::now();
    }
    if (wants_body(wanted, reply.status)) reply.body = std::move(outcome->body);
    return reply;
  }
  http::TransportError& error = outcome.error();
  // Not an error to the caller: status and head time are already set, while body and body_failure
  // both stay empty.
  if (error.text == kBodyNotWanted) return reply;
  // The URL is shortened before the key is masked. In the other order a key in the query would
  // already be "***", the full URL would no longer match and the rest of its query would stay.
  std::string text = scrub_key(shown_without_query(std::move(error.text), call.url), key);
  if (error.head) {
    reply.status = error.head->status;
    if (reply.head_at == std::chrono::steady_clock::time_point{}) {
      reply.head_at = std::chrono::steady_clock::now();
    }
    reply.body_failure = std::move(text);
    return reply;
  }
  return failure(std::move(text));
}

}  // namespace qv::ai
