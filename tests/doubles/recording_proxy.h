// A stand-in for an HTTP proxy on 127.0.0.1 that forwards nothing: it records the head of every
// request it receives (a proxied "GET http://…" or a tunnel's "CONNECT host:port"), answers 403
// and closes. What it recorded is what a proxy on the way would have read.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_support/scoped_env.h"

namespace qv::test {

class RecordingProxy {
 public:
  RecordingProxy();
  ~RecordingProxy();
  RecordingProxy(const RecordingProxy&) = delete;
  RecordingProxy& operator=(const RecordingProxy&) = delete;

  // "http://127.0.0.1:PORT"
  std::string url() const;
  std::vector<std::string> heads() const;

 private:
  void serve();

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> heads_;
  std::thread thread_;
};

// Points http_proxy and https_proxy (both cases) at `url` and clears no_proxy for as long as it
// lives; the environment is put back afterwards.
class ProxyEnvironment {
 public:
  explicit ProxyEnvironment(const std::string& url);

 private:
  std::deque<ScopedEnv> variables_;
};

}  // namespace qv::test
