// A loopback HTTP or HTTPS server for tests (cpp-httplib). HTTPS uses a certificate authority
// made with openssl when the first server starts; only clients given `ca_file()` trust it.
// Register routes on `routes()` before `start()`; the server stops when it goes out of scope.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace qv::test {

enum class Transport { http, https };

class LoopbackServer {
 public:
  explicit LoopbackServer(Transport transport = Transport::https);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& routes() { return *server_; }
  void start();

  // "https://127.0.0.1:PORT" (or http://), without a trailing slash.
  std::string base_url() const;
  int port() const { return port_; }

  // The PEM file of the test certificate authority.
  static const std::string& ca_file();

 private:
  Transport transport_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;
};

// "http://127.0.0.1:PORT" for a port nobody listens on: connections to it are refused.
std::string dead_loopback_base_url();

}  // namespace qv::test
