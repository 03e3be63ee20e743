#include "doubles/public_page_server.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace qv::test {

void in_site_network(const std::function<void()>& step) {
  const char* site_namespace = std::getenv("QV_TEST_SITE_NETNS");
  if (site_namespace == nullptr || *site_namespace == '\0') {
    step();
    return;
  }
  // The namespace is the thread's own, so the thread goes over and comes back.
  const int own = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  const int sites = open(site_namespace, O_RDONLY | O_CLOEXEC);
  if (own < 0 || sites < 0 || setns(sites, CLONE_NEWNET) != 0) {
    throw std::runtime_error(std::string("cannot enter the sites' network ") + site_namespace);
  }
  close(sites);
  try {
    step();
  } catch (...) {
    setns(own, CLONE_NEWNET);
    close(own);
    throw;
  }
  const bool back = setns(own, CLONE_NEWNET) == 0;
  close(own);
  if (!back) throw std::runtime_error("cannot return from the sites' network");
}

PublicPageServer::PublicPageServer(std::string address, Place place)
    : address_(std::move(address)), place_(place), server_(std::make_unique<httplib::Server>()) {
  server_->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
    ++requests_;
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

PublicPageServer::~PublicPageServer() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void PublicPageServer::start() {
  const auto bind = [this] { port_ = server_->bind_to_any_port(address_); };
  if (place_ == Place::site_network) {
    in_site_network(bind);
  } else {
    bind();
  }
  if (port_ <= 0) throw std::runtime_error("the page server could not bind to " + address_);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop() that comes before the listening loop runs is lost, and the destructor's join then
  // waits forever: a test whose server is never asked anything can end that quickly.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string PublicPageServer::base_url() const {
  return "http://" + address_ + ":" + std::to_string(port_);
}

}  // namespace qv::test
