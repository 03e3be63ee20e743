// The host's HTTP(S) client: one blocking request at a time over libcurl, with TLS, HTTP/2 when
// the server offers it, the proxies named by the environment (http_proxy, https_proxy,
// no_proxy), time limits, redirects, basic auth and any method (PROPFIND, MKCOL, …). A body can
// be collected or streamed chunk by chunk. Every failure comes back as a Result message; nothing
// throws. Each call owns its own curl handle, so calls on different threads never share state.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

struct sockaddr;

namespace qv::http {

struct Header {
  std::string name;
  std::string value;
};

// The status line and headers of the final answer (after any redirects).
struct ResponseHead {
  int status = 0;
  std::vector<Header> headers;

  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};

struct Response {
  int status = 0;
  std::vector<Header> headers;
  // Empty when the request streamed its body to `on_body_chunk`.
  std::string body;

  std::optional<std::string> header(std::string_view name) const;
};

// `same_origin` follows a redirect only to the scheme, host and port the request went to, with
// the same method and body; one anywhere else ends the exchange with a failure before anything
// is sent there.
enum class RedirectPolicy { follow, refuse, same_origin };

struct BasicAuth {
  std::string user;
  std::string password;
};

// A request body read piece by piece as it is sent, instead of held whole: `size` bytes in
// all, `read` fills up to `capacity` bytes and gives how many (0 only once all are given), and
// `rewind` starts it over when a followed redirect sends it again.
struct BodySource {
  std::uint64_t size = 0;
  std::function<Result<std::size_t>(char* buffer, std::size_t capacity)> read;
  std::function<Status()> rewind;
};

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<Header> headers;
  // Sent as is; GET and HEAD send none while it is empty, every other method sends it even
  // when empty. An empty body goes without a Content-Type unless the headers name one.
  std::string body;
  // libcurl labels a body sent without a Content-Type header as a form; requests that must
  // carry no type at all (a WebDAV probe, MKCOL) turn the label off.
  bool label_untyped_body_as_form = true;
  // When set, the body comes from here and `body` is not used.
  const BodySource* body_source = nullptr;

  // Unset means no limit of our own (libcurl's connect default still applies).
  std::optional<std::chrono::milliseconds> connect_timeout;
  std::optional<std::chrono::milliseconds> total_timeout;
  // Ends the transfer once less than one byte a second has arrived for this long: a limit on a
  // stalled download that, unlike the total, does not cut off a slow but moving one.
  std::optional<std::chrono::seconds> stall_timeout;

  RedirectPolicy redirects = RedirectPolicy::follow;
  int max_redirects = 10;
  std::optional<BasicAuth> basic_auth;

  // False ignores every proxy, the environment's included: for clients that must reach the
  // service directly.
  bool use_proxies = true;
  // The request carries a key or a signature: a proxy may only ever see it inside an https
  // tunnel, so plain http and any loopback address go direct, whatever the environment names.
  bool carries_secret = false;

  // A PEM file of the certificate authorities to trust instead of the system's; empty keeps the
  // system's store. Only tests with their own authority set it.
  std::string ca_file;

  // Called with each address the name resolved to, just before a socket is opened to it: only an
  // address it accepts is ever dialled, so a check made here holds for the address actually
  // connected to. When every address is refused, the call fails with the first refusal.
  std::function<Status(const sockaddr& address)> check_address;
  // A body longer than this ends the transfer with a failure; unset means no cap.
  std::optional<std::size_t> max_body_bytes;

  // Called once with the final answer's head, before any body chunk (as soon as the head is
  // complete, unless the answer is a redirect that may be followed); a failure aborts the
  // transfer and becomes the call's failure.
  std::function<Status(const ResponseHead&)> on_response_head;
  // When set, each piece of the body goes here as it arrives instead of into Response::body;
  // a failure aborts the transfer and becomes the call's failure.
  std::function<Status(std::string_view chunk)> on_body_chunk;

  // Asked while the transfer runs, between pieces of the body and at least every 100 ms while
  // nothing arrives: true stops it, and the exchange fails with `TransportError::stopped`.
  std::function<bool()> should_stop;
  // Ends the transfer as timed out once nothing at all has arrived for this long, however long
  // the transfer has run: a limit on a silent server in milliseconds.
  std::optional<std::chrono::milliseconds> silence_timeout;
  // A connection of its own, closed afterwards: libcurl then never sends the request a second
  // time on its own (as it may when a reused connection turns out to be dead).
  bool fresh_connection = false;
};

// Performs the request. Any answer from the server, whatever its status, is a success; failures
// are transport problems ("could not connect to …", "timed out …", TLS errors) or a callback's
// own failure, each as one readable message.
Result<Response> send(const Request& request);

// Why an exchange ended without a whole answer, in the parts callers tell apart: whether the
// connection could not be set up at all (name, TCP or TLS), whether a time limit ran out, and
// the operating system's error number of the failing socket call (ECONNREFUSED, ECONNRESET, …).
struct TransportError {
  std::string text;  // the same message `send` gives
  bool connect_failed = false;
  bool timed_out = false;
  // `should_stop` ended the transfer.
  bool stopped = false;
  int os_error = 0;
  bool address_refused = false;   // `check_address` refused every address tried
  bool body_too_large = false;    // the body passed `max_body_bytes`
  bool redirect_refused = false;  // `same_origin` met a redirect to another origin
  // The final answer's head, when it had arrived before the body broke off.
  std::optional<ResponseHead> head;
};

// `send` with the failure kept structured.
std::expected<Response, TransportError> exchange(const Request& request);

}  // namespace qv::http
