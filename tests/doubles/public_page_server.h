// Plain HTTP servers on a chosen address, standing in for public web sites in the page-fetch
// tests, which run in a private network namespace where documentation-range and private
// addresses sit on the loopback device. Each counts the requests it was sent.
#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace qv::test {

class PublicPageServer {
 public:
  explicit PublicPageServer(std::string address);
  ~PublicPageServer();
  PublicPageServer(const PublicPageServer&) = delete;
  PublicPageServer& operator=(const PublicPageServer&) = delete;

  httplib::Server& routes() { return *server_; }
  void start();

  // "http://ADDRESS:PORT", without a trailing slash.
  std::string base_url() const;
  int port() const { return port_; }
  int requests() const { return requests_.load(); }

 private:
  std::string address_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;
  std::atomic<int> requests_{0};
};

}  // namespace qv::test
