#include "doubles/provider_double.h"

#include <cctype>
#include <chrono>

#include "support/ascii.h"

namespace qv::test {
namespace {

std::string presented_key(const httplib::Request& request) {
  const std::string bearer = request.get_header_value("Authorization");
  if (bearer.starts_with("Bearer ")) return bearer.substr(7);
  if (request.has_header("x-api-key")) return request.get_header_value("x-api-key");
  if (request.has_header("x-goog-api-key")) return request.get_header_value("x-goog-api-key");
  return request.get_param_value("key");
}

}  // namespace

std::string ProviderDouble::LoggedRequest::header(const std::string& name) const {
  const auto found = headers.find(ascii_lowercase(name));
  return found == headers.end() ? std::string() : found->second;
}

ProviderDouble::ProviderDouble() {
  for (LoopbackServer* server : {&providers_, &search_}) {
    const auto route = [this](const httplib::Request& request, httplib::Response& response) {
      handle(request, response);
    };
    server->routes().Get(".*", route);
    server->routes().Post(".*", route);
    server->start();
  }
}

ProviderDouble::~ProviderDouble() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  released_.notify_all();
}

std::string ProviderDouble::base_url(const std::string& family) const {
  return providers_.base_url() + "/" + family;
}

void ProviderDouble::set_accepted_key(std::string key) {
  std::lock_guard lock(mutex_);
  accepted_key_ = std::move(key);
}

void ProviderDouble::set_reply(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::vector<ProviderDouble::LoggedRequest> ProviderDouble::requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void ProviderDouble::handle(const httplib::Request& request, httplib::Response& response) {
  LoggedRequest logged{request.method, request.target, request.path, {}, request.body,
                       presented_key(request)};
  for (const auto& [name, value] : request.headers)
    logged.headers.emplace(ascii_lowercase(name), value);
  Reply reply;
  {
    std::lock_guard lock(mutex_);
    log_.push_back(logged);
    if (!accepted_key_.empty() && logged.key != accepted_key_) {
      reply = Reply{.status = 401,
                    .body = R"({"error":{"message":"Incorrect API key provided: )" + logged.key +
                            R"("}})"};
    } else if (const auto found = replies_.find(request.path); found != replies_.end()) {
      reply = found->second;
    }
  }
  response.status = reply.status;
  if (reply.location) response.set_header("Location", *reply.location);
  if (!reply.stall) {
    response.set_content(reply.body, reply.content_type);
    return;
  }
  response.set_content_provider(
      reply.body.size() + 1, reply.content_type,
      [this, body = reply.body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset == 0) return sink.write(body.data(), body.size());
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, std::chrono::seconds(10), [this] { return closing_; });
        return false;
      });
}

}  // namespace qv::test
