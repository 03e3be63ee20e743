/*
 * Runs HTTP requests on libcurl. send wraps exchange, which opens the library and calls
 * exchange_once for each hop; that builds a fresh easy handle, applies the request's options and
 * runs the transfer, on a multi handle when a stop hook or silence limit must be watched. The
 * callbacks share one Transfer with the code around them: they collect head and body or record why
 * they abort, and exchange_once turns the record into a Response or a TransportError. Under
 * same_origin, redirects are followed here, so that each target can be compared with the address
 * before it.
 */
#include "support/http_client.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <exception>
#include <memory>

#include "support/curl_library.h"
#include "support/http_messages.h"
#include "support/http_url.h"
#include "support/https_or_loopback.h"

namespace qv::http {
namespace {

// The sizes are compared first because std::equal would otherwise read past a shorter b. The casts
// keep a negative char from reaching tolower, which is undefined for it.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The first of several headers with the same name wins. A header with an empty value gives an
// empty string, an absent one gives nothing.
std::optional<std::string> find_header(const std::vector<Header>& headers, std::string_view name) {
  for (const Header& header : headers) {
    if (same_name(header.name, name)) return header.value;
  }
  return std::nullopt;
}

// Returns a view into the argument, so the result lives no longer than the text it was cut from.
std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Everything below runs after `exchange` has opened the library.
const CurlLibrary& curl_api() { return **curl_library(); }

struct CurlHandleDeleter {
  void operator()(CURL* handle) const { curl_api().easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;

// Owns a curl_slist. Copying is deleted because two owners would free the same list twice.
class HeaderList {
 public:
  HeaderList() = default;
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  // The list may still be null here, which curl_slist_free_all accepts.
  ~HeaderList() { curl_api().slist_free_all(list_); }

  Status append(const std::string& line) {
    // On failure libcurl returns null and leaves the old list as it was, so list_ is overwritten
    // only after the test; otherwise the earlier nodes would leak.
    curl_slist* extended = curl_api().slist_append(list_, line.c_str());
    if (extended == nullptr) return failure(std::string(kHttpHeadersUnbuilt));
    list_ = extended;
    return {};
  }
  // Lends the list without giving it up: libcurl keeps the pointer, so the HeaderList has to
  // outlive the transfer.
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

// Shared between the transfer's callbacks and `send`. A callback that fails records why and
// makes libcurl abort; `send` then reports that reason instead of libcurl's generic one.
struct Transfer {
  CURL* handle = nullptr;
  const Request* request = nullptr;
  Response response;
  // Keeps on_response_head to a single call, whichever of the three places that deliver the head
  // comes first.
  bool head_delivered = false;
  // The head of the answer being received is complete (its blank line has arrived).
  bool head_complete = false;
  std::optional<std::string> callback_failure;
  // When the last byte of the head or body arrived, for the silence limit.
  std::chrono::steady_clock::time_point last_arrival = std::chrono::steady_clock::now();
  bool stopped = false;
  bool silent = false;
  // The text of the first refused address. It is not a callback_failure, because a refused address
  // does not by itself decide how the transfer ends.
  std::optional<std::string> address_refusal;
  // Counts kept and dropped bytes alike, since response.body stays empty when chunks go to the
  // caller or a redirect's body is discarded.
  std::size_t body_bytes = 0;
  bool body_too_large = false;
  // The answer being received is a redirect that `same_origin` will follow itself: its body is
  // no part of the answer the caller gets.
  bool following = false;

  // Takes the status from libcurl and hands the head to the caller's hook, if there is one. A
  // failure from the hook is returned for the calling place to record.
  Status deliver_head() {
    head_delivered = true;
    long status = 0;
    curl_api().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    if (!request->on_response_head) return {};
    return request->on_response_head(ResponseHead{response.status, response.headers});
  }
};

// libcurl calls this once per complete header line, the status line and the closing blank line
// included. The data is not null-terminated, hence the view with a length. Returning any other
// number than the line's size aborts the transfer.
std::size_t on_header_line(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  transfer->last_arrival = std::chrono::steady_clock::now();
  // Each status line starts a new answer (a redirect, a 100 Continue): keep only the last's.
  if (line.starts_with("HTTP/")) {
    transfer->response.headers.clear();
    transfer->head_complete = false;
    transfer->following = false;
    return line.size();
  }
  if (trim(line).empty()) {
    long status = 0;
    curl_api().easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    // An interim answer ends in a blank line too: after a 100 this stays false and the next status
    // line starts over, after a 200 it becomes true.
    transfer->head_complete = status >= 200;
    // A streamed answer's reader learns of it before the first byte of its body, which may be
    // long in coming; only a redirect that may still be followed waits for the final head.
    const RedirectPolicy policy = transfer->request->redirects;
    // Covers the whole 3xx range, so under follow even a 304 has its head held back, until its
    // first body byte or the end of the transfer. Under same_origin a 304 without Location is not
    // followed and its head goes out at once.
    const bool redirect = status >= 300 && status < 400;
    transfer->following = policy == RedirectPolicy::same_origin && redirect &&
                          find_header(transfer->response.headers, "Location").has_value();
    const bool may_follow = (policy == RedirectPolicy::follow && redirect) || transfer->following;
    if (transfer->head_complete && !may_follow && !transfer->head_delivered) {
      if (Status head = transfer->deliver_head(); !head) {
        transfer->callback_failure = head.error();
        return 0;
      }
    }
    return line.size();
  }
  // Splits at the first colon only, so the line ETag: "a:b" keeps the value "a:b" whole.
  const std::size_t colon = line.find(':');
  // A line without a colon is skipped but reported as consumed, so the transfer goes on.
  if (colon == std::string_view::npos) return line.size();
  transfer->response.headers.push_back(
      Header{std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1)))});
  return line.size();
}

std::string body_too_large_text(std::size_t cap) {
  return fill_message(kHttpBodyTooLarge, "limit", std::to_string(cap));
}

// Receives the body in pieces of whatever size libcurl has. The order matters: the head is
// delivered before the first byte, the cap is tested before a piece is passed on, and the stop
// hook is asked after it.
std::size_t on_body_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::string_view chunk(data, size * count);
  constexpr std::size_t kAbort = 0;
  transfer->last_arrival = std::chrono::steady_clock::now();
  // A std::exception from the request's hooks or from growing the body becomes a recorded failure,
  // because unwinding through libcurl's C frames is undefined.
  try {
    if (transfer->following) {
      // Dropped, yet still counted: a redirect's body must not run on without end either.
      transfer->body_bytes += chunk.size();
      const auto cap = transfer->request->max_body_bytes;
      if (cap && transfer->body_bytes > *cap) {
        transfer->body_too_large = true;
        transfer->callback_failure = body_too_large_text(*cap);
        return kAbort;
      }
      return chunk.size();
    }
    // Still undelivered here when the header callback held the head back for a redirect that
    // libcurl might have followed.
    if (!transfer->head_delivered) {
      if (Status head = transfer->deliver_head(); !head) {
        transfer->callback_failure = head.error();
        return kAbort;
      }
    }
    // Counted before the test, so the piece that crosses the cap is not handed on: with a cap of
    // 10, pieces of 6 and 6 bring the count to 12 and the caller has seen 6 bytes. Exactly 10
    // bytes pass.
    transfer->body_bytes += chunk.size();
    if (const auto cap = transfer->request->max_body_bytes; cap && transfer->body_bytes > *cap) {
      transfer->body_too_large = true;
      transfer->callback_failure = body_too_large_text(*cap);
      return kAbort;
    }
    // With a chunk hook the caller gets the bytes and response.body stays empty.
    if (transfer->request->on_body_chunk) {
      if (Status accepted = transfer->request->on_body_chunk(chunk); !accepted) {
        transfer->callback_failure = accepted.error();
        return kAbort;
      }
    } else {
      transfer->response.body.append(chunk);
    }
    if (transfer->request->should_stop && transfer->request->should_stop()) {
      transfer->stopped = true;
      return kAbort;
    }
  } catch (const std::exception& error) {
    transfer->callback_failure = error.what();
    return kAbort;
  }
  return chunk.size();
}

// Feeds the upload from body_source. The product is the room in libcurl's buffer, which the source
// must not exceed; a return of 0 tells libcurl that the body has ended.
std::size_t on_body_read(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  auto given = transfer->request->body_source->read(buffer, size * count);
  if (!given) {
    transfer->callback_failure = std::move(given).error();
    return CURL_READFUNC_ABORT;
  }
  return *given;
}

// libcurl calls this with the resolved address just before connecting, so the check judges the
// address actually used rather than the host name.
curl_socket_t open_checked_socket(void* user, curlsocktype purpose, curl_sockaddr* address) {
  auto* transfer = static_cast<Transfer*>(user);
  if (purpose == CURLSOCKTYPE_IPCXN) {
    if (Status allowed = transfer->request->check_address(address->addr); !allowed) {
      // Later refusals do not replace the first. exchange_once reports it only when the connection
      // as a whole fails, so an accepted address can still carry the request.
      if (!transfer->address_refusal) transfer->address_refusal = std::move(allowed).error();
      return CURL_SOCKET_BAD;
    }
  }
  // SOCK_CLOEXEC keeps the socket from being inherited by programs this process starts.
  return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Chooses the libcurl options that give the request its method and body. A body_source takes
// precedence: when it is set, request.body is not sent.
Status configure_method(CURL* handle, const Request& request, Transfer& transfer) {
  if (request.method.empty()) return failure(std::string(kHttpRequestWithoutMethod));
  if (request.body_source) {
    curl_api().easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    // Announcing the size lets libcurl send a Content-Length instead of a chunked body.
    curl_api().easy_setopt(handle, CURLOPT_INFILESIZE_LARGE,
                           static_cast<curl_off_t>(request.body_source->size));
    curl_api().easy_setopt(handle, CURLOPT_READFUNCTION, on_body_read);
    curl_api().easy_setopt(handle, CURLOPT_READDATA, &transfer);
    // An upload is a PUT by default, so only other methods need their name set;
    // CURLOPT_CUSTOMREQUEST changes the word sent and not how the body is handled.
    if (request.method != "PUT") {
      curl_api().easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    return {};
  }
  const bool has_body = !request.body.empty();
  // A GET with a body falls through to the end, where it is sent like a POST under the name GET.
  if (request.method == "GET" && !has_body) {
    curl_api().easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    return {};
  }
  if (request.method == "HEAD" && !has_body) {
    // Besides sending HEAD, this tells libcurl not to wait for a body, which a custom method name
    // alone would not do.
    curl_api().easy_setopt(handle, CURLOPT_NOBODY, 1L);
    return {};
  }
  // Every other request carries its body, even an empty one (as "Content-Length: 0").
  curl_api().easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
  // libcurl keeps this pointer without copying, so the request must outlive the transfer. Setting
  // it also makes the method POST, which is why other methods are named below. The size set before
  // it lets the body contain NUL bytes.
  curl_api().easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
  if (request.method != "POST") {
    curl_api().easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  return {};
}

// Builds the header lines in libcurl's syntax, where "Name:" with nothing after it removes a
// header that libcurl would add by itself.
Status list_headers(const Request& request, HeaderList& headers) {
  for (const Header& header : request.headers) {
    // "Name;" is libcurl's way of sending a header with an empty value.
    QV_TRY_STATUS(headers.append(header.value.empty() ? header.name + ";"
                                                      : header.name + ": " + header.value));
  }
  // A large body would otherwise wait a second for a "100 Continue" that many servers never send.
  if (!request.body.empty() || request.body_source) QV_TRY_STATUS(headers.append("Expect:"));
  // libcurl labels every body it posts as a form; an empty one is no form at all, and some
  // requests (a WebDAV probe, MKCOL) must carry no type whatever their body.
  const bool bodiless = request.method == "GET" || request.method == "HEAD";
  // With labelling on, an empty POST or DELETE drops the type, a POST with text in its body keeps
  // libcurl's form label, and a bare GET is left alone. A Content-Type given by the caller is kept
  // in each case.
  const bool unlabelled =
      !request.label_untyped_body_as_form || (request.body.empty() && !bodiless);
  if (unlabelled && !find_header(request.headers, "Content-Type")) {
    QV_TRY_STATUS(headers.append("Content-Type:"));
  }
  return {};
}

struct MultiHandleDeleter {
  void operator()(CURLM* handle) const { curl_api().multi_cleanup(handle); }
};

// Runs the transfer on a multi handle of its own, so that the caller's stop and the silence
// limit are looked at every 100 ms at the latest; libcurl's own progress callback may wait a
// second between calls while nothing moves.
CURLcode perform_watched(CURL* curl, const Request& request, Transfer& transfer) {
  using std::chrono::milliseconds;
  constexpr milliseconds kLongestWait{100};
  std::unique_ptr<CURLM, MultiHandleDeleter> multi(curl_api().multi_init());
  if (!multi || curl_api().multi_add_handle(multi.get(), curl) != CURLM_OK) {
    // One code stands for both failures, a multi handle that was not created and one that did not
    // take the transfer.
    return CURLE_OUT_OF_MEMORY;
  }
  // The silence limit runs from here, so it also covers name look-up, connecting and sending the
  // body; on_body_read does not reset it.
  transfer.last_arrival = std::chrono::steady_clock::now();
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_api().multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_RECV_ERROR;
      break;
    }
    // Looked at before the stop hook and the silence limit, so a transfer that has just finished
    // keeps its own result.
    if (running == 0) {
      int left = 0;
      // The outcome of the transfer arrives as a message, since multi_perform only reports on the
      // multi handle itself.
      while (CURLMsg* message = curl_api().multi_info_read(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
      }
      break;
    }
    // A stop already noted by on_body_data is taken as it is, without asking the hook again.
    if (transfer.stopped || (request.should_stop && request.should_stop())) {
      transfer.stopped = true;
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    milliseconds wait = kLongestWait;
    if (request.silence_timeout) {
      const auto quiet = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() -
                                                                  transfer.last_arrival);
      if (quiet >= *request.silence_timeout) {
        transfer.silent = true;
        result = CURLE_OPERATION_TIMEDOUT;
        break;
      }
      // Sleeps no longer than the limit has left: with a limit of 250 ms, 100 ms of quiet gives a
      // wait of 100, and 190 ms gives 60. The lower bound of 1 ms keeps the loop from spinning.
      wait = std::clamp(*request.silence_timeout - quiet, milliseconds(1), kLongestWait);
    }
    // Returns early when a socket has something to do, so the wait does not slow down a moving
    // transfer.
    curl_api().multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }
  // Each way out of the loop is a break, so the easy handle is detached here before the multi
  // handle is destroyed and before the caller frees the easy one.
  curl_api().multi_remove_handle(multi.get(), curl);
  return result;
}

// For an https address the TCP connection is not enough: the TLS handshake must be done as well,
// so a failed handshake counts as a failed connection.
bool connection_was_set_up(CURL* handle, const std::string& url) {
  curl_off_t connected = 0;
  curl_off_t secured = 0;
  curl_api().easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected);
  curl_api().easy_getinfo(handle, CURLINFO_APPCONNECT_TIME_T, &secured);
  const bool tls = url.size() >= 8 && same_name(std::string_view(url).substr(0, 8), "https://");
  return connected > 0 && (!tls || secured > 0);
}

}  // namespace

std::optional<std::string> ResponseHead::header(std::string_view name) const {
  return find_header(headers, name);
}

std::optional<std::string> Response::header(std::string_view name) const {
  return find_header(headers, name);
}

// One request to `url`. With the `same_origin` policy a redirect's answer ends it with
// `redirect_to` set to the absolute address it points to.
std::expected<Response, TransportError> exchange_once(const Request& request,
                                                      const std::string& url,
                                                      std::optional<std::string>& redirect_to) {
  CurlHandle handle(curl_api().easy_init());
  if (!handle) return std::unexpected(TransportError{.text = std::string(kHttpHandleUncreated)});
  CURL* curl = handle.get();

  Transfer transfer;
  transfer.handle = curl;
  transfer.request = &request;
  // Starts out empty because libcurl may fail without writing to it; the error text below then
  // falls back to the general wording of the code.
  char error_detail[CURL_ERROR_SIZE] = {};

  curl_api().easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_api().easy_setopt(curl, CURLOPT_ERRORBUFFER, error_detail);
  // Worker threads must not get SIGALRM from name resolution time-outs.
  curl_api().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Limits both the first address and redirect targets to these two schemes, where libcurl by
  // default would accept others too.
  curl_api().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_api().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Offers HTTP/2 on TLS connections only; plain http stays on HTTP/1.1.
  curl_api().easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  curl_api().easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header_line);
  curl_api().easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_api().easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body_data);
  curl_api().easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  if (Status method = configure_method(curl, request, transfer); !method) {
    return std::unexpected(TransportError{.text = std::move(method).error()});
  }
  HeaderList headers;
  if (Status listed = list_headers(request, headers); !listed) {
    return std::unexpected(TransportError{.text = std::move(listed).error()});
  }
  curl_api().easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

  // A limit left unset leaves libcurl's own default in force.
  if (request.connect_timeout) {
    curl_api().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                           static_cast<long>(request.connect_timeout->count()));
  }
  if (request.total_timeout) {
    curl_api().easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                           static_cast<long>(request.total_timeout->count()));
  }
  // Ends a transfer that averages less than one byte a second for this long. libcurl takes this
  // time in seconds, unlike the two limits above.
  if (request.stall_timeout) {
    curl_api().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_api().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                           static_cast<long>(request.stall_timeout->count()));
  }
  // Set for follow alone. Under same_origin libcurl returns the 3xx answer itself, and exchange
  // decides about the next hop.
  if (request.redirects == RedirectPolicy::follow) {
    curl_api().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_api().easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.max_redirects));
  }
  if (request.basic_auth) {
    // Naming Basic alone makes libcurl send the credentials with the first request instead of
    // waiting for a challenge.
    curl_api().easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_api().easy_setopt(curl, CURLOPT_USERNAME, request.basic_auth->user.c_str());
    curl_api().easy_setopt(curl, CURLOPT_PASSWORD, request.basic_auth->password.c_str());
  }
  // This file takes the place of libcurl's default CA bundle file rather than adding to it.
  if (!request.ca_file.empty()) {
    curl_api().easy_setopt(curl, CURLOPT_CAINFO, request.ca_file.c_str());
  }
  // The empty proxy name switches proxies off, those of the environment included.
  if (!request.use_proxies || (request.carries_secret && !is_remote_https(url))) {
    curl_api().easy_setopt(curl, CURLOPT_PROXY, "");
  } else if (request.carries_secret) {
    // With a secret on board, an HTTP proxy is asked for a tunnel to the host and does not handle
    // the request itself.
    curl_api().easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
  }
  if (request.check_address) {
    curl_api().easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, open_checked_socket);
    curl_api().easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &transfer);
  }

  if (request.fresh_connection) {
    curl_api().easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_api().easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  }

  // The plain easy_perform blocks until the end, which is enough when there is neither a stop hook
  // nor a silence limit to look at.
  const bool watched = request.should_stop || request.silence_timeout;
  const CURLcode code =
      watched ? perform_watched(curl, request, transfer) : curl_api().easy_perform(curl);
  // A recorded failure or stop counts even when libcurl itself reports success.
  if (code != CURLE_OK || transfer.callback_failure || transfer.stopped) {
    TransportError error;
    error.stopped = transfer.stopped;
    error.body_too_large = transfer.body_too_large;
    // The order picks the most specific cause: a stop or silence noticed by the watching loop
    // first, then the reason a callback gave, then a refused address, and libcurl's own detail
    // last.
    if (transfer.stopped) {
      error.text = fill_message(kHttpStopped, {{"method", request.method}, {"url", url}});
    } else if (transfer.silent) {
      error.text = fill_message(
          kHttpSilent, {{"method", request.method},
                        {"url", url},
                        {"milliseconds", std::to_string(request.silence_timeout->count())}});
    } else if (transfer.callback_failure) {
      error.text = std::move(*transfer.callback_failure);
    } else if (transfer.address_refusal && code == CURLE_COULDNT_CONNECT) {
      error.text = std::move(*transfer.address_refusal);
      error.address_refused = true;
    } else {
      const std::string detail =
          error_detail[0] != '\0' ? error_detail : curl_api().easy_strerror(code);
      error.text =
          fill_message(kHttpFailed, {{"method", request.method}, {"url", url}, {"detail", detail}});
    }
    long os_error = 0;
    curl_api().easy_getinfo(curl, CURLINFO_OS_ERRNO, &os_error);
    error.os_error = static_cast<int>(os_error);
    // A silence limit, a libcurl time-out and the system's ETIMEDOUT all count as timed out; a
    // stop by the caller does not, whatever code came with it.
    error.timed_out =
        transfer.silent ||
        (!transfer.stopped && (code == CURLE_OPERATION_TIMEDOUT || error.os_error == ETIMEDOUT));
    if (transfer.head_complete) {
      error.head = ResponseHead{transfer.response.status, transfer.response.headers};
      // The status is still 0 when the head was complete but never delivered, as for a redirect
      // whose next hop failed, so libcurl is asked for it.
      if (error.head->status == 0) {
        long status = 0;
        curl_api().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        error.head->status = static_cast<int>(status);
      }
    } else if (!transfer.callback_failure && !transfer.stopped) {
      // Judged only when no complete head arrived and neither a callback nor a stop ended the
      // transfer, since those causes say nothing about the connection.
      error.connect_failed = !connection_was_set_up(curl, url);
    }
    return std::unexpected(std::move(error));
  }
  if (transfer.following) {
    char* location = nullptr;
    // libcurl resolves a relative Location against the current address. The string belongs to the
    // handle, so it is copied before the handle is freed.
    curl_api().easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    // Without a target redirect_to stays unset, and exchange returns the redirect as the final
    // answer.
    if (location != nullptr) {
      redirect_to = std::string(location);
      return std::move(transfer.response);
    }
  }
  // An answer without a body never reached the body callback.
  if (!transfer.head_delivered) {
    if (Status head = transfer.deliver_head(); !head) {
      return std::unexpected(TransportError{.text = std::move(head).error()});
    }
  }
  return std::move(transfer.response);
}

std::expected<Response, TransportError> exchange(const Request& request) {
  // Has to come first: curl_api dereferences the library's result without testing it.
  if (const auto library = curl_library(); !library) {
    return std::unexpected(TransportError{.text = library.error()});
  }
  std::string url = request.url;
  // Each hop repeats the request with the same method, headers and body on a new handle, so the
  // time limits and the body cap start again with it.
  for (int hops = 0;; ++hops) {
    std::optional<std::string> redirect_to;
    auto outcome = exchange_once(request, url, redirect_to);
    if (!outcome || !redirect_to) return outcome;
    // With max_redirects at 2, hops 0 and 1 are followed and a redirect at hop 2 fails, after
    // three requests. A limit of 0 fails at the first redirect.
    if (hops >= request.max_redirects) {
      return std::unexpected(
          TransportError{.text = fill_message(kHttpTooManyRedirects,
                                              {{"method", request.method},
                                               {"url", request.url},
                                               {"count", std::to_string(request.max_redirects)}})});
    }
    const auto from = parse_absolute_url(url);
    const auto to = parse_absolute_url(*redirect_to);
    // Compared with the hop before, and each hop passed the same test, so the chain stays on the
    // origin of the first address. An address that cannot be parsed is refused as well.
    if (!from || !to || from->origin != to->origin) {
      TransportError refused;
      refused.text =
          fill_message(kHttpRedirectRefused,
                       {{"method", request.method}, {"url", url}, {"target", *redirect_to}});
      refused.redirect_refused = true;
      // The redirect's head goes along with the refusal, so the caller can still read its status
      // and headers.
      refused.head = ResponseHead{outcome->status, outcome->headers};
      return std::unexpected(std::move(refused));
    }
    url = std::move(*redirect_to);
    // The previous hop may have read the source, which has to start from its first byte again; a
    // source that cannot do so ends the request.
    if (request.body_source) {
      if (Status rewound = request.body_source->rewind(); !rewound) {
        return std::unexpected(TransportError{.text = std::move(rewound).error()});
      }
    }
  }
}

// For callers that need only the message: the other details of a TransportError, such as timed_out
// or the head, are dropped.
Result<Response> send(const Request& request) {
  auto outcome = exchange(request);
  if (!outcome) return failure(std::move(outcome.error().text));
  return std::move(*outcome);
}

}  // namespace qv::http
