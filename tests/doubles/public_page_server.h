// Plain HTTP servers on a chosen address, standing in for public web sites in the page-fetch
// tests. Those run in a private network namespace whose sites sit in a second namespace behind
// a virtual link (QV_TEST_SITE_NETNS names it): there the documentation-range and private
// addresses belong to another host, not to this machine's own interfaces. Each counts the
// requests it was sent.
#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace qv::test {

// Runs `step` with the calling thread in the sites' network namespace when the tests have one,
// so that sockets it opens live there; in place otherwise.
void in_site_network(const std::function<void()>& step);

class PublicPageServer {
 public:
  enum class Place { site_network, this_machine };

  explicit PublicPageServer(std::string address, Place place = Place::site_network);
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
  Place place_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;
  std::atomic<int> requests_{0};
};

}  // namespace qv::test
