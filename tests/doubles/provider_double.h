// Loopback stand-ins for the direct AI providers and the Exa search service (plain HTTP on
// 127.0.0.1). One listener serves the three provider families under the path prefixes
// "/openai", "/anthropic" and "/gemini"; the search service has a listener of its own. Every
// request is logged with its method, target, headers, body and the key it presented (from
// "Authorization: Bearer", "x-api-key", "x-goog-api-key" or the query's "key"). A key other
// than the accepted one gets 401 with a body that echoes it, as real providers do; otherwise a
// path answers its canned reply (200 "{}" by default).
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "doubles/loopback_server.h"

namespace qv::test {

class ProviderDouble {
 public:
  struct LoggedRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;
    std::multimap<std::string, std::string> headers;  // names lower-cased
    std::string body;
    std::string key;  // the key presented, decoded; empty when none
    std::string header(const std::string& name) const;
  };

  struct Reply {
    int status = 200;
    std::string body = "{}";
    std::string content_type = "application/json";
    std::optional<std::string> location;
    // Send the head and part of the body, then hold the connection until the double goes.
    bool stall = false;
  };

  ProviderDouble();
  ~ProviderDouble();
  ProviderDouble(const ProviderDouble&) = delete;
  ProviderDouble& operator=(const ProviderDouble&) = delete;

  // "http://127.0.0.1:PORT/openai" and so on, and the search service's address.
  std::string base_url(const std::string& family) const;
  std::string search_base_url() const { return search_.base_url(); }

  void set_accepted_key(std::string key);
  // The reply of one path (without its query), on either listener.
  void set_reply(const std::string& path, Reply reply);

  std::vector<LoggedRequest> requests() const;

 private:
  void handle(const httplib::Request& request, httplib::Response& response);

  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool closing_ = false;
  std::vector<LoggedRequest> log_;
  std::map<std::string, Reply> replies_;
  std::string accepted_key_;
  LoopbackServer providers_{Transport::http};
  LoopbackServer search_{Transport::http};
};

}  // namespace qv::test
