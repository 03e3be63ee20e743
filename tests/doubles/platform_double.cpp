#include "doubles/platform_double.h"

#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace qv::test {
namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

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

void error_reply(httplib::Response& response, int status, const std::string& code,
                 const std::string& message) {
  response.status = status;
  nlohmann::json body = {{"detail", {{"code", code}, {"message", message}}}};
  response.set_content(body.dump(), "application/json");
}

constexpr const char* kRegisterKeys[] = {"app_version", "arch",       "hw_hash", "install_id",
                                         "locale",      "os",         "os_version", "pubkey"};

}  // namespace

std::string PlatformDouble::LoggedRequest::header(const std::string& name) const {
  const auto found = headers.find(lower(name));
  return found == headers.end() ? std::string() : found->second;
}

PlatformDouble::PlatformDouble() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
  const auto route = [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  };
  server_.routes().Get(".*", route);
  server_.routes().Post(".*", route);
  server_.start();
}

std::string PlatformDouble::dead_base_url() {
  // A port that was free a moment ago and has no listener now: connections are refused.
  const int socket_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(socket_fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

void PlatformDouble::add_device(Device device) {
  std::lock_guard lock(mutex_);
  devices_[device.device_id] = std::move(device);
}

void PlatformDouble::set_fault(const std::string& path, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[path] = std::move(fault);
}

void PlatformDouble::clear_fault(const std::string& path) {
  std::lock_guard lock(mutex_);
  faults_.erase(path);
}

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
  return log_;
}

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
    const std::string body = fault.body;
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
    response.body = fault.body;
  } else {
    response.set_content(fault.body, fault.content_type);
  }
  return true;
}

std::optional<PlatformDouble::Device> PlatformDouble::verify_signed(
    const httplib::Request& request, httplib::Response& response) {
  const std::string device_id = request.get_header_value("X-Device-Id");
  const std::string nonce = request.get_header_value("X-Nonce");
  const std::string timestamp = request.get_header_value("X-Timestamp");
  const auto found = devices_.find(device_id);
  const auto signature = from_base64(request.get_header_value("X-Signature"));
  const auto pubkey = found == devices_.end() ? std::nullopt : from_base64(found->second.pubkey_base64);
  const std::string canonical = device_id + "\n" + request.method + "\n" + request.path + "\n" +
                                nonce + "\n" + timestamp + "\n" + sha256_hex(request.body);
  if (!signature || !pubkey || signature->size() != crypto_sign_BYTES ||
      pubkey->size() != crypto_sign_PUBLICKEYBYTES ||
      crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                  reinterpret_cast<const unsigned char*>(canonical.data()),
                                  canonical.size(),
                                  reinterpret_cast<const unsigned char*>(pubkey->data())) != 0) {
    error_reply(response, 401, "bad_signature", "设备签名无效");
    return std::nullopt;
  }
  if (!nonces_.insert(nonce).second) {
    error_reply(response, 409, "nonce_reused", "nonce 已使用");
    return std::nullopt;
  }
  return found->second;
}

void PlatformDouble::handle(const httplib::Request& request, httplib::Response& response) {
  LoggedRequest logged{request.method, request.path, {}, {}, request.body};
  for (const auto& [name, value] : request.headers) logged.headers.emplace(lower(name), value);
  for (const auto& [name, value] : request.params) {
    logged.query += (logged.query.empty() ? "" : "&") + name + "=" + value;
  }
  std::function<void(const LoggedRequest&)> hook;
  {
    std::lock_guard lock(mutex_);
    log_.push_back(logged);
    hook = on_arrival_;
  }
  if (hook) hook(logged);

  std::lock_guard lock(mutex_);
  if (const auto fault = faults_.find(request.path); fault != faults_.end()) {
    answer_fault(fault->second, response);
    return;
  }
  if (request.method == "POST" && request.path == "/v1/device/register") {
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    bool exact = body.is_object() && body.size() == std::size(kRegisterKeys) &&
                 !request.has_header("X-Signature");
    for (const char* key : kRegisterKeys) {
      exact = exact && body.contains(key) && body[key].is_string();
    }
    // nlohmann's object keeps its keys sorted, so dump() is the exact text expected.
    if (!exact || body.dump() != request.body ||
        request.get_header_value("Content-Type") != "application/json") {
      error_reply(response, 400, "bad_request", "注册请求格式不正确");
      return;
    }
    const std::string install_id = body["install_id"].get<std::string>();
    const bool known = install_to_device_.count(install_id) != 0;
    if (!known) {
      const std::string id = "dev-" + std::to_string(next_device_) + "-4f2a9c71";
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
      response.set_content(account_body_.value_or(nlohmann::json{{"userId", device->user_id},
                                                                 {"creditsMilli",
                                                                  device->credits_milli},
                                                                 {"emailBound", false}}
                                                      .dump()),
                           "application/json");
    }
    return;
  }
  if (answer_ai_proxy(request, response)) return;
  error_reply(response, 404, "not_found", "not found");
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
  response.set_content(nlohmann::json{{"status", 0}, {"body", body}}.dump(), "application/json");
  return true;
}

}  // namespace qv::test
