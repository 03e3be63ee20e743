// A loopback HTTPS update service: feeds answer manifests (or a status), packages answer bytes
// with or without a Content-Length. Every request is recorded with the headers the updater must
// send. Set the answers before the code under test asks.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "doubles/loopback_server.h"

namespace qv::test {

class UpdateServiceDouble {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    // Packages only: false sends the body in chunks without a Content-Length.
    bool announce_length = true;
    // How long the answer is held back before anything is sent (a feed that stalls).
    std::chrono::milliseconds stall{0};
  };
  struct SeenRequest {
    std::string path;
    std::string accept;
    std::string user_agent;
  };

  UpdateServiceDouble();
  ~UpdateServiceDouble();

  void answer(const std::string& path, Answer answer);
  std::string url(const std::string& path) const { return server_.base_url() + path; }
  std::string base_url() const { return server_.base_url(); }
  std::vector<SeenRequest> requests() const;

 private:
  mutable std::mutex mutex_;
  // Wakes stalled answers when the double goes away, so that it never waits for one.
  std::condition_variable stopping_changed_;
  bool stopping_ = false;
  std::map<std::string, Answer> answers_;
  std::vector<SeenRequest> requests_;
  LoopbackServer server_{Transport::https};
};

}  // namespace qv::test
