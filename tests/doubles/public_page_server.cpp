#include "doubles/public_page_server.h"

#include <chrono>
#include <stdexcept>

namespace qv::test {

PublicPageServer::PublicPageServer(std::string address)
    : address_(std::move(address)), server_(std::make_unique<httplib::Server>()) {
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
  port_ = server_->bind_to_any_port(address_);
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
