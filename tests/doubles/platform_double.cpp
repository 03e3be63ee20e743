/*
 * Plays the vendor platform for tests over a loopback HTTP or HTTPS server. GET and POST requests
 * enter through one handler, which logs the request, runs the test's hook, then picks a fault or
 * the answer of the matching route. Signed routes share one check of device key and nonce, so a
 * device must be registered or added before it can use them, and a chat request needs a ticket
 * issued earlier. What a test sets and what the handler reads are guarded by one mutex; waits use
 * a second mutex, so a slow reply holds up neither setters nor other requests. Chat bodies are
 * streamed from a copied script after the handler has returned.
 */
#include "doubles/platform_double.h"

#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <nlohmann/json.hpp>

#include "support/ascii.h"

namespace qv::test {
namespace {

// Lower-case digits, high half of the byte first: 0x4f gives kDigits[4] and kDigits[15], "4f". The
// digest of 32 bytes becomes 64 characters, and a client has to hash and spell the body the same
// way for its signature to match.
std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  static const char* kDigits = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 15]);
  }
  return hex;
}

// Decoded bytes are never longer than their base64 text, so the text's size is enough room and
// `length` then trims the rest. Characters outside the standard alphabet or missing padding give
// nullopt. Empty text decodes to an empty string, not to nullopt, so callers still have to check
// the size.
std::optional<std::string> from_base64(const std::string& text) {
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// Refusals written here share the shape {"detail":{"code":…,"message":…}}; a test's Fault goes
// past this helper and may have another body.
void error_reply(httplib::Response& response, int status, const std::string& code,
                 const std::string& message) {
  response.status = status;
  nlohmann::json body = {{"detail", {{"code", code}, {"message", message}}}};
  response.set_content(body.dump(), "application/json");
}

std::string to_base64(const unsigned char* bytes, std::size_t size) {
  // The encoded length counts a terminating zero: 32 bytes need 45 characters here, of which 44
  // remain after the resize.
  std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

// The strings serve as raw byte buffers and must have their full size before libsodium writes
// through the pointers. They hold binary data, so they go through to_base64 before they can be put
// in JSON.
void make_config_key(std::string& public_key, std::string& secret_key) {
  public_key.assign(crypto_sign_PUBLICKEYBYTES, '\0');
  secret_key.assign(crypto_sign_SECRETKEYBYTES, '\0');
  crypto_sign_keypair(reinterpret_cast<unsigned char*>(public_key.data()),
                      reinterpret_cast<unsigned char*>(secret_key.data()));
}

// The last user message's content of a chat request body, null when there is none.
nlohmann::json last_user_content(const std::string& body) {
  // With exceptions off, malformed text parses to a discarded value, which is not an object and so
  // ends in the null result below.
  const auto request = nlohmann::json::parse(body, nullptr, false);
  nlohmann::json content;
  if (!request.is_object() || !request.contains("messages") || !request["messages"].is_array()) {
    return content;
  }
  // The loop runs on to the end and overwrites `content`, so the last user message wins. A user
  // message without "content" leaves the earlier one in place.
  for (const auto& message : request["messages"]) {
    if (message.is_object() && message.value("role", "") == "user" && message.contains("content")) {
      content = message["content"];
    }
  }
  return content;
}

// Pieces of at most `size` bytes that never cut a UTF-8 sequence (one longer character is a
// piece of its own).
std::vector<std::string> cut_between_characters(const std::string& text, std::size_t size) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    // A size of 0 counts as 1; otherwise `end` could equal `at` and the loop would not advance.
    std::size_t end = std::min(text.size(), at + std::max<std::size_t>(size, 1));
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

// The registration check uses both the number of these names and each name, so a field added here
// becomes required and one taken out becomes forbidden.
constexpr const char* kRegisterKeys[] = {"app_version", "arch",       "hw_hash", "install_id",
                                         "locale",      "os",         "os_version", "pubkey"};

}  // namespace

// handle() stores header names in lower case, so the name asked for is lowered too and any
// spelling finds it. A missing header and an empty one both give an empty string; has() tells them
// apart.
std::string PlatformDouble::LoggedRequest::header(const std::string& name) const {
  const auto found = headers.find(ascii_lowercase(name));
  return found == headers.end() ? std::string() : found->second;
}

// Returns the reply itself so that calls can be chained; the steps are sent in the order of the
// calls.
PlatformDouble::ChatReply& PlatformDouble::ChatReply::write(std::string bytes) {
  steps.push_back({std::move(bytes), std::chrono::milliseconds(0)});
  return *this;
}

// Cuts by bytes alone, so a piece may end inside a line or a character, which is how a test
// exercises a client's reassembly. Seven bytes with a piece size of 3 become steps of 3, 3 and 1
// bytes; the first goes out at once and the other two each wait `pause_between`. The piece size
// must be at least 1, since the loop advances by it. Empty input adds no step.
PlatformDouble::ChatReply& PlatformDouble::ChatReply::write_cut(
    const std::string& bytes, std::size_t piece_size, std::chrono::milliseconds pause_between) {
  for (std::size_t at = 0; at < bytes.size(); at += piece_size) {
    steps.push_back({bytes.substr(at, piece_size), at == 0 ? std::chrono::milliseconds(0)
                                                           : pause_between});
  }
  return *this;
}

PlatformDouble::ChatReply& PlatformDouble::ChatReply::pause(std::chrono::milliseconds how_long) {
  // A step without bytes: the sender waits and then skips the write.
  steps.push_back({std::string(), how_long});
  return *this;
}

std::string PlatformDouble::sse_event(std::string_view data, Separator separator) {
  return sse_block({"data: " + std::string(data)}, separator);
}

std::string PlatformDouble::sse_block(const std::vector<std::string>& lines,
                                      Separator separator) {
  const std::string end = separator == Separator::lf ? "\n" : "\r\n";
  std::string block;
  // The separator after the last line plus the one added below make the blank line that ends an
  // event: {"data: x"} becomes "data: x\n\n", or "data: x\r\n\r\n" with crlf.
  for (const std::string& line : lines) block += line + end;
  return block + end;
}

// The stop event is added here, so callers pass only the events before it. The reply keeps its
// default chunked framing and clean end.
PlatformDouble::ChatReply PlatformDouble::chat_answer(const std::vector<std::string>& events) {
  ChatReply reply;
  for (const std::string& event : events) reply.write(sse_event(event));
  reply.write(sse_event(R"({"done":true,"finishReason":"stop"})"));
  return reply;
}

PlatformDouble::PlatformDouble(Transport transport)
    : transport_(transport), server_(transport) {
  // Must come before the key pair is made. A second call in the same process returns 1, not an
  // error, so several doubles can exist and only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
  make_config_key(config_public_key_, config_secret_key_);
  // The handler captures `this`, which is why the class can be neither copied nor moved.
  const auto route = [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  };
  // The pattern matches every path, so unknown ones reach handle() too and are logged before they
  // get their 404.
  server_.routes().Get(".*", route);
  server_.routes().Post(".*", route);
  // Without this the system may hold back small writes and join them, and the pieces of a chat
  // script would not go out one by one.
  server_.routes().set_tcp_nodelay(true);
  server_.start();
  // The front door needs the port of a running server, so it comes after start().
  front_door_ = std::make_unique<FrontDoor>(server_.port());
}

// Wakes handlers that are waiting in a delay, a pause or a silence, so shutdown need not sit out a
// ten-minute default. The members are destroyed afterwards in reverse order of declaration:
// front_door_ and server_ go before the mutex and the condition variable on which handlers wait,
// and that order in the class must stay.
PlatformDouble::~PlatformDouble() {
  {
    // Setting the flag under the lock keeps a waiter from checking it, missing the notification
    // and then sleeping its full time.
    std::lock_guard lock(stop_mutex_);
    stopping_ = true;
  }
  stop_signal_.notify_all();
}

std::string PlatformDouble::base_url() const {
  // The front door relays bytes, so a TLS session runs through it to the server unchanged.
  return std::string(transport_ == Transport::https ? "https" : "http") +
         "://127.0.0.1:" + std::to_string(front_door_->port());
}

bool PlatformDouble::wait_unless_stopping(std::chrono::milliseconds how_long) {
  std::unique_lock lock(stop_mutex_);
  // wait_for returns the predicate's value: false when the time ran out, true when the double is
  // stopping, hence the negation. A wait of zero returns at once but still reports a stop.
  return !stop_signal_.wait_for(lock, how_long, [this] { return stopping_; });
}

void PlatformDouble::set_ticket_reply(TicketReply reply) {
  std::lock_guard lock(mutex_);
  ticket_reply_ = reply;
}

void PlatformDouble::set_chat_reply(ChatReply reply) {
  std::lock_guard lock(mutex_);
  chat_reply_ = std::move(reply);
}

void PlatformDouble::set_chat_script(std::vector<ChatReply> rounds) {
  std::lock_guard lock(mutex_);
  // assign() drops rounds left over from an earlier script.
  chat_script_.assign(std::make_move_iterator(rounds.begin()),
                      std::make_move_iterator(rounds.end()));
}

void PlatformDouble::refuse_connects_after_next_ticket(std::chrono::milliseconds how_long) {
  std::lock_guard lock(mutex_);
  // Only noted here; answer_ticket() acts on it once and clears it.
  refuse_after_ticket_ = how_long;
}

std::string PlatformDouble::dead_base_url() { return dead_loopback_base_url(); }

void PlatformDouble::add_device(Device device) {
  std::lock_guard lock(mutex_);
  // std::move is just a cast, so the id is still intact when it is read as the key; the move
  // happens in the assignment. A device with the same id is replaced.
  devices_[device.device_id] = std::move(device);
}

// Keyed by the exact path, whatever the method. The fault keeps answering until clear_fault(), and
// it comes before signature checks, so unsigned requests get it too.
void PlatformDouble::set_fault(const std::string& path, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[path] = std::move(fault);
}

void PlatformDouble::clear_fault(const std::string& path) {
  std::lock_guard lock(mutex_);
  faults_.erase(path);
}

// Matched against the X-Device-Id header as sent, before the signature is verified. clear_fault()
// does not remove it.
void PlatformDouble::set_device_check_fault(const std::string& device_id, Fault fault) {
  std::lock_guard lock(mutex_);
  device_check_faults_[device_id] = std::move(fault);
}

void PlatformDouble::set_account_body(std::string body) {
  std::lock_guard lock(mutex_);
  account_body_ = std::move(body);
}

void PlatformDouble::set_on_arrival(std::function<void(const LoggedRequest&)> hook) {
  std::lock_guard lock(mutex_);
  on_arrival_ = std::move(hook);
}

std::vector<PlatformDouble::LoggedRequest> PlatformDouble::requests() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so later requests or clear_log() do not change what the test holds.
  return log_;
}

// Counts by path without regard to the method. Requests are logged before they are answered, so
// refused and faulted ones count as well.
std::size_t PlatformDouble::count(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::ranges::count_if(
      log_, [&path](const LoggedRequest& logged) { return logged.path == path; }));
}

void PlatformDouble::clear_log() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

std::optional<PlatformDouble::Device> PlatformDouble::device(const std::string& device_id) const {
  std::lock_guard lock(mutex_);
  const auto found = devices_.find(device_id);
  if (found == devices_.end()) return std::nullopt;
  return found->second;
}

bool PlatformDouble::answer_fault(const Fault& fault, httplib::Response& response) {
  response.status = fault.status;
  if (fault.location) response.set_header("Location", *fault.location);
  if (fault.drop_mid_body) {
    // The provider runs after the handler has returned and the mutex is free, when the fault may
    // have been replaced, so it owns a copy of the body.
    const std::string body = fault.body;
    // The full size is announced as the content length. For a body of 10 bytes the first call, at
    // offset 0, sends 5; the next call comes with offset 5 and returns false, which closes the
    // connection 5 bytes short.
    response.set_content_provider(
        body.size(), fault.content_type,
        [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          if (offset > 0) return false;  // the rest never comes: the connection closes
          sink.write(body.data(), body.size() / 2);
          return true;
        });
    return true;
  }
  if (fault.omit_content_type) {
    // set_content() would add the Content-Type header, so the body is assigned directly.
    response.body = fault.body;
  } else {
    response.set_content(fault.body, fault.content_type);
  }
  return true;
}

// Expects mutex_ to be held. Call it at most once per request: success records the nonce, and a
// second call would refuse the same request with 409. On nullopt the error reply is already
// written and the caller only has to return.
std::optional<PlatformDouble::Device> PlatformDouble::verify_signed(
    const httplib::Request& request, httplib::Response& response) {
  const std::string device_id = request.get_header_value("X-Device-Id");
  const std::string nonce = request.get_header_value("X-Nonce");
  const std::string timestamp = request.get_header_value("X-Timestamp");
  const auto found = devices_.find(device_id);
  const auto signature = from_base64(request.get_header_value("X-Signature"));
  const auto pubkey = found == devices_.end() ? std::nullopt : from_base64(found->second.pubkey_base64);
  // The signed text is six lines without a final line feed: device id, method, path, nonce,
  // timestamp, body hash. The path comes without its query. A client must build these bytes
  // exactly; for an empty body the last line is the hash of zero bytes.
  const std::string canonical = device_id + "\n" + request.method + "\n" + request.path + "\n" +
                                nonce + "\n" + timestamp + "\n" + sha256_hex(request.body);
  // The sizes are tested before the verification, which reads a fixed number of bytes from both
  // pointers. An unknown device has no pubkey and gets the same 401 as a wrong signature.
  if (!signature || !pubkey || signature->size() != crypto_sign_BYTES ||
      pubkey->size() != crypto_sign_PUBLICKEYBYTES ||
      crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                  reinterpret_cast<const unsigned char*>(canonical.data()),
                                  canonical.size(),
                                  reinterpret_cast<const unsigned char*>(pubkey->data())) != 0) {
    error_reply(response, 401, "bad_signature", "设备签名无效");
    return std::nullopt;
  }
  // Reached only with a valid signature, so a request refused with 401 does not use up its nonce.
  // The set is shared by all devices.
  if (!nonces_.insert(nonce).second) {
    error_reply(response, 409, "nonce_reused", "nonce 已使用");
    return std::nullopt;
  }
  return found->second;
}

void PlatformDouble::handle(const httplib::Request& request, httplib::Response& response) {
  LoggedRequest logged{request.method, request.path, {}, {}, request.body,
                       std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count()};
  // `target` is the request line's text, still encoded, while `params` below is decoded and
  // ordered by name. For "?b=x%20y&a=1" raw_query is "b=x%20y&a=1" and query is "a=1&b=x y".
  if (const auto mark = request.target.find('?'); mark != std::string::npos) {
    logged.raw_query = request.target.substr(mark + 1);
  }
  for (const auto& [name, value] : request.headers)
    logged.headers.emplace(ascii_lowercase(name), value);
  for (const auto& [name, value] : request.params) {
    logged.query += (logged.query.empty() ? "" : "&") + name + "=" + value;
  }
  std::function<void(const LoggedRequest&)> hook;
  {
    std::lock_guard lock(mutex_);
    log_.push_back(logged);
    // The hook is copied under the lock and called after it is released, so it may call the
    // double's own methods, such as set_fault(), without a deadlock. What it sets already applies
    // to the request that triggered it.
    hook = on_arrival_;
  }
  if (hook) hook(logged);
  if (request.path == "/v1/ticket") {
    std::chrono::milliseconds delay{0};
    {
      std::lock_guard lock(mutex_);
      // The delay is copied out so that the wait runs without mutex_; other requests and setters
      // go on meanwhile. It comes before the fault lookup, so a faulted ticket request is held as
      // well.
      delay = ticket_reply_.delay;
    }
    if (!wait_unless_stopping(delay)) {
      error_reply(response, 503, "stopping", "the double is stopping");
      return;
    }
  }

  // Held until the answer is chosen. The answer_… methods and verify_signed() rely on it and take
  // no lock themselves; since the mutex is not recursive, they must not call a public method that
  // locks it.
  std::lock_guard lock(mutex_);
  if (const auto fault = faults_.find(request.path); fault != faults_.end()) {
    answer_fault(fault->second, response);
    return;
  }
  if (request.method == "POST" && request.path == "/v1/ticket") {
    answer_ticket(request, response);
    return;
  }
  if (request.method == "POST" && request.path == "/v1/ai/chat") {
    answer_chat(request, response);
    return;
  }
  if (request.method == "POST" && request.path == "/v1/device/register") {
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    // Eight members and, below, each of the eight names present means no other member can be
    // there. A registration that carries a signature is refused as well.
    bool exact = body.is_object() && body.size() == std::size(kRegisterKeys) &&
                 !request.has_header("X-Signature");
    for (const char* key : kRegisterKeys) {
      // `exact` is tested first, so a body that is not an object is never indexed, and contains()
      // guards the lookup of a name that may be absent.
      exact = exact && body.contains(key) && body[key].is_string();
    }
    // nlohmann's object keeps its keys sorted, so dump() is the exact text expected.
    if (!exact || body.dump() != request.body ||
        request.get_header_value("Content-Type") != "application/json") {
      error_reply(response, 400, "bad_request", "注册请求格式不正确");
      return;
    }
    const std::string install_id = body["install_id"].get<std::string>();
    // Registering an installation again returns its first device with freeGranted false; the
    // pubkey in the new request is not stored.
    const bool known = install_to_device_.count(install_id) != 0;
    if (!known) {
      const std::string id = "dev-" + std::to_string(next_device_) + "-4f2a9c71";
      // The counter advances only here, after the device id was made, so both ids carry the same
      // number: "dev-1-4f2a9c71" goes with "usr-1-b83e5d20".
      const std::string user = "usr-" + std::to_string(next_device_++) + "-b83e5d20";
      devices_[id] = Device{id, user, body["pubkey"].get<std::string>(), 5000};
      install_to_device_[install_id] = id;
    }
    const Device& device = devices_[install_to_device_[install_id]];
    response.set_content(nlohmann::json{{"deviceId", device.device_id},
                                        {"userId", device.user_id},
                                        {"freeGranted", !known}}
                             .dump(),
                         "application/json");
    return;
  }
  if (request.path == "/v1/device/me" || request.path == "/v1/account/me") {
    if (request.path == "/v1/device/me") {
      const auto fault = device_check_faults_.find(request.get_header_value("X-Device-Id"));
      if (fault != device_check_faults_.end()) {
        answer_fault(fault->second, response);
        return;
      }
    }
    const auto device = verify_signed(request, response);
    if (!device) return;
    if (request.path == "/v1/device/me") {
      response.set_content(nlohmann::json{{"deviceId", device->device_id},
                                          {"userId", device->user_id},
                                          {"creditsMilli", device->credits_milli}}
                               .dump(),
                           "application/json");
    } else {
      // The signature is checked even when the test has set a body, and that body is sent to
      // whichever device asks.
      response.set_content(account_body_.value_or(nlohmann::json{{"userId", device->user_id},
                                                                 {"creditsMilli",
                                                                  device->credits_milli},
                                                                 {"emailBound", false}}
                                                      .dump()),
                           "application/json");
    }
    return;
  }
  // Both helpers return true once they have written a reply, a refusal included, and false when
  // the route is not theirs; only then may the next one or the 404 follow.
  if (answer_platform_services(request, response)) return;
  if (answer_ai_proxy(request, response)) return;
  error_reply(response, 404, "not_found", "not found");
}

void PlatformDouble::answer_ticket(const httplib::Request& request, httplib::Response& response) {
  if (!verify_signed(request, response)) return;
  const std::string ticket = "tkt-" + std::to_string(next_ticket_++);
  // The chat route only looks tickets up and does not remove them, so one ticket can serve several
  // chat requests.
  tickets_.insert(ticket);
  nlohmann::json body = {{"ticket", ticket}};
  if (ticket_reply_.expires_in) body["expiresIn"] = *ticket_reply_.expires_in;
  if (refuse_after_ticket_) {
    // Refusal starts before the ticket is sent; otherwise a quick client could open its chat
    // connection first. The reset makes it happen for one ticket only.
    front_door_->refuse_for(*refuse_after_ticket_);
    refuse_after_ticket_.reset();
  }
  response.set_content(body.dump(), "application/json");
}

// For the content "hi" and 8 bytes per delta the 25 bytes of fenced text become pieces of 8, 8, 8
// and 1 bytes, followed by the stop event. Without a user message the echo is null.
PlatformDouble::ChatReply PlatformDouble::echo_reply(const std::string& body,
                                                     std::size_t delta_bytes) {
  const nlohmann::json echo = {{"echo", last_user_content(body)}};
  std::vector<std::string> events;
  for (const std::string& piece : cut_between_characters("```json\n" + echo.dump() + "\n```",
                                                         delta_bytes)) {
    // dump() throws on a string that holds part of a UTF-8 sequence, so the pieces must consist of
    // whole characters.
    events.push_back(nlohmann::json{{"delta", piece}}.dump());
  }
  return chat_answer(events);
}

void PlatformDouble::set_chat_echo(std::size_t delta_bytes) {
  std::lock_guard lock(mutex_);
  echo_delta_bytes_ = delta_bytes;
}

void PlatformDouble::answer_chat(const httplib::Request& request, httplib::Response& response) {
  if (!verify_signed(request, response)) return;
  if (tickets_.count(request.get_header_value("X-Ticket")) == 0) {
    error_reply(response, 403, "ticket_invalid", "票据无效");
    return;
  }
  ChatReply reply;
  // A pending script comes first, then the echo, then the standing reply. This point is reached
  // only after the signature and ticket checks, so a refused request does not use up a round of
  // the script.
  if (!chat_script_.empty()) {
    reply = std::move(chat_script_.front());
    chat_script_.pop_front();
  } else if (echo_delta_bytes_) {
    reply = echo_reply(request.body, *echo_delta_bytes_);
  } else if (chat_reply_) {
    // Copied, not moved, because the same reply answers later requests too.
    reply = *chat_reply_;
  } else {
    error_reply(response, 500, "no_script", "no chat reply scripted");
    return;
  }
  if (reply.request_id) response.set_header("x-request-id", *reply.request_id);
  // The provider runs after this method has returned, so it owns its copy of the reply and holds
  // no mutex_ while it pauses. One call plays the whole script; a false return makes the server
  // close the connection, be it for a stop, a failed write or a scripted drop.
  auto provider = [this, reply](std::size_t, httplib::DataSink& sink) {
    for (const ChatStep& step : reply.steps) {
      if (!wait_unless_stopping(step.pause)) return false;
      // An empty chunk would end a chunked body.
      if (!step.bytes.empty() && !sink.write(step.bytes.data(), step.bytes.size())) return false;
    }
    switch (reply.end) {
      case BodyEnd::clean:
        sink.done();
        return true;
      case BodyEnd::drop:
        return false;
      case BodyEnd::silence:
        // The result does not matter here: after the full silence or an early stop the connection
        // closes either way.
        wait_unless_stopping(reply.silence);
        return false;
    }
    return false;
  };
  if (reply.framing == BodyFraming::chunked) {
    response.set_chunked_content_provider(reply.content_type, provider);
  } else {
    response.set_content_provider(reply.content_type, provider);
  }
}

}  // namespace qv::test

namespace qv::test {
namespace {

// The replies of the signed routes until a test sets its own.
const std::map<std::string, std::string>& default_signed_replies() {
  // Being listed here is what makes a path a signed route. A path in neither this map nor replies_
  // falls through to the next handler, so set_reply() can also add a route.
  static const std::map<std::string, std::string> replies = {
      {"/v1/device/heartbeat", R"({"creditsMilli":5000,"onlineCount":1,"planId":null})"},
      {"/v1/account/ledger",
       R"({"items":[],"summary":{"consumedMilli":0,"grantedMilli":0,"refundedMilli":0},"total":0})"},
      {"/v1/quota", R"({"dailyLimitMilli":0})"},
      {"/v1/ai/models", R"({"items":[{"alias":"auto","label":"Auto"}]})"},
      {"/v1/redeem", R"({"balanceMilli":5000})"},
      {"/v1/account/send-code", R"({"expiresIn":300})"},
      {"/v1/account/bind", R"({"emailBonusMilli":0,"merged":false})"},
  };
  return replies;
}

// These routes answer GET without a signature, unlike the others that take their body from
// reply_for().
bool is_announcement_route(const std::string& path) {
  return path == "/v1/announcements" || path == "/v1/announcements/history";
}

}  // namespace

void PlatformDouble::set_config(ConfigReply reply) {
  std::lock_guard lock(mutex_);
  config_ = std::move(reply);
}

std::string PlatformDouble::config_public_key() const {
  return to_base64(reinterpret_cast<const unsigned char*>(config_public_key_.data()),
                   config_public_key_.size());
}

std::string PlatformDouble::sign_config(const std::string& payload_json) const {
  // nlohmann keeps object members sorted by byte, keeps the last of a repeated name and escapes
  // only the quotation mark, the reverse solidus and control characters: the signed text.
  const std::string canonical = nlohmann::json::parse(payload_json).dump();
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(canonical.data()),
                       canonical.size(),
                       reinterpret_cast<const unsigned char*>(config_secret_key_.data()));
  return to_base64(signature, sizeof signature);
}

void PlatformDouble::set_reply(const std::string& path, std::string body) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(body);
}

bool PlatformDouble::answer_platform_services(const httplib::Request& request,
                                              httplib::Response& response) {
  if (request.method == "GET" && request.path == "/v1/config") {
    // The body is joined by hand because a JSON object would reorder and respace the payload,
    // which must go out as the test wrote it. A size above 1 means a member already follows the
    // brace, so a comma is due. The defaults give {"payload":{},"signature":"…","version":1}.
    std::string body = "{";
    const auto add = [&body](const std::string& name, const std::string& json) {
      body += (body.size() > 1 ? "," : "") + ("\"" + name + "\":") + json;
    };
    if (!config_.payload.empty()) add("payload", config_.payload);
    if (config_.is_signed) {
      // A separate signed_payload wins, then the payload sent, then "{}" when none is sent. The
      // argument of value_or() below is evaluated even if the test supplies a signature, so this
      // text must be valid JSON whenever is_signed is true.
      const std::string signed_text = config_.signed_payload.value_or(
          config_.payload.empty() ? std::string("{}") : config_.payload);
      add("signature", "\"" + config_.signature.value_or(sign_config(signed_text)) + "\"");
    }
    if (!config_.version.empty()) add("version", config_.version);
    response.set_content(body + "}", "application/json");
    return true;
  }
  const auto reply_for = [this](const std::string& path) -> std::optional<std::string> {
    // The test's own reply comes before the default.
    if (const auto set = replies_.find(path); set != replies_.end()) return set->second;
    const auto fallback = default_signed_replies().find(path);
    if (fallback == default_signed_replies().end()) return std::nullopt;
    return fallback->second;
  };
  if (is_announcement_route(request.path) && request.method == "GET") {
    response.set_content(reply_for(request.path).value_or(R"({"items":[]})"), "application/json");
    return true;
  }
  const auto body = reply_for(request.path);
  if (!body) return false;
  // Checked only once the path is known to belong here. Any earlier, an unsigned request for an
  // unknown path would get 401 instead of 404, and the nonce of a proxy request would be spent
  // before answer_ai_proxy() verifies it.
  if (!verify_signed(request, response)) return true;
  response.set_content(*body, "application/json");
  return true;
}

bool PlatformDouble::answer_ai_proxy(const httplib::Request& request,
                                     httplib::Response& response) {
  if (request.method != "POST" || (request.path != "/v1/ai/search" && request.path != "/v1/ai/fetch")) {
    return false;
  }
  if (!verify_signed(request, response)) return true;
  // The proxied result echoes what was asked, so a test sees the request through the reply too.
  const auto asked = nlohmann::json::parse(request.body, nullptr, false);
  nlohmann::json body = request.path == "/v1/ai/search"
                            ? nlohmann::json{{"results", nlohmann::json::array()}, {"asked", asked}}
                            : nlohmann::json{{"title", "页面"}, {"content", asked.value("url", "")}};
  // The inner "status" of 0 is part of the proxied result and separate from the HTTP status. A
  // fetch of {"url":"u"} returns "u" as the content; without a url the content is empty.
  response.set_content(nlohmann::json{{"status", 0}, {"body", body}}.dump(), "application/json");
  return true;
}

}  // namespace qv::test
