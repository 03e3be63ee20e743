// A loopback stand-in for the vendor platform (plain HTTP on 127.0.0.1): unsigned device
// registration whose body must be the exact compact, key-sorted text; the signed device check
// and account read, each verified against the pubkey the device registered with (401
// bad_signature otherwise) and refused once a nonce repeats (409 nonce_reused). Every request is
// logged, an on-arrival hook runs before it is answered, and any path (or one device's device
// check) can be given a fault instead of its answer. The signed web proxies /v1/ai/search and
// /v1/ai/fetch answer {"status":0,"body":…} echoing the request. `dead_base_url()` names a port nobody
// listens on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "doubles/loopback_server.h"

namespace qv::test {

class PlatformDouble {
 public:
  struct LoggedRequest {
    std::string method;
    std::string path;
    std::string query;
    std::multimap<std::string, std::string> headers;  // names lower-cased
    std::string body;
    bool has(const std::string& name) const { return headers.count(name) != 0; }
    std::string header(const std::string& name) const;
  };

  // An answer in place of the real one.
  struct Fault {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    bool omit_content_type = false;
    std::optional<std::string> location;
    // Announce the whole body, send half of it and close the connection.
    bool drop_mid_body = false;
  };

  struct Device {
    std::string device_id;
    std::string user_id;
    std::string pubkey_base64;
    std::int64_t credits_milli = 0;
  };

  PlatformDouble();

  std::string base_url() const { return server_.base_url(); }
  static std::string dead_base_url();

  // A device the platform knows already (the legacy installation's, say).
  void add_device(Device device);
  void set_fault(const std::string& path, Fault fault);
  void clear_fault(const std::string& path);
  // A fault for the device check of one device only.
  void set_device_check_fault(const std::string& device_id, Fault fault);
  // The account reply's body (default: a few fields of the device's account).
  void set_account_body(std::string body);
  void set_on_arrival(std::function<void(const LoggedRequest&)> hook);

  std::vector<LoggedRequest> requests() const;
  std::size_t count(const std::string& path) const;
  void clear_log();
  std::optional<Device> device(const std::string& device_id) const;

 private:
  void handle(const httplib::Request& request, httplib::Response& response);
  bool answer_fault(const Fault& fault, httplib::Response& response);
  // The signed web search and page fetch proxies; false for other requests.
  bool answer_ai_proxy(const httplib::Request& request, httplib::Response& response);
  // The signed request's device, or the reply already written.
  std::optional<Device> verify_signed(const httplib::Request& request,
                                      httplib::Response& response);

  mutable std::mutex mutex_;
  std::vector<LoggedRequest> log_;
  std::map<std::string, Fault> faults_;
  std::map<std::string, Fault> device_check_faults_;
  std::map<std::string, Device> devices_;
  std::map<std::string, std::string> install_to_device_;
  std::set<std::string> nonces_;
  std::optional<std::string> account_body_;
  std::function<void(const LoggedRequest&)> on_arrival_;
  int next_device_ = 1;
  LoopbackServer server_{Transport::http};
};

}  // namespace qv::test
