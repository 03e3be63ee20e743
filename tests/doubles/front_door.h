// A TCP relay in front of a loopback server, for faults the server itself cannot make: it can
// stop listening for a while (connections are refused, the port stays reserved), it forwards
// every byte the moment it arrives, and it keeps the head of the first request on each
// connection exactly as the client wrote it (header order included). One thread listens, one
// thread serves each connection; all of them end when the relay is destroyed.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {

class FrontDoor {
 public:
  explicit FrontDoor(int backend_port);
  ~FrontDoor();
  FrontDoor(const FrontDoor&) = delete;
  FrontDoor& operator=(const FrontDoor&) = delete;

  int port() const { return port_; }

  // From now on, connections are refused for this long; those already open go on.
  void refuse_for(std::chrono::milliseconds how_long);
  // Ends a refusal at once, from the caller's thread: a connect right after this call is
  // accepted, however late the listening thread next runs.
  void accept_again();

  // Closes every open connection at once, as a network that drops them would.
  void cut_open_connections();

  std::size_t connections_accepted() const;
  // Connections whose client has not closed its side yet.
  std::size_t open_connections() const;
  // The request head (up to its blank line) of each connection, in the order they came.
  std::vector<std::string> request_heads() const;

 private:
  struct Connection {
    int client = -1;
    int backend = -1;
    std::string head;
    bool head_done = false;
    bool client_open = true;
  };

  void accept_loop();
  void serve(const std::shared_ptr<Connection>& connection);
  bool open_listener();

  int backend_port_;
  int port_ = -1;
  int reserve_fd_ = -1;  // keeps the port ours while the listener is closed
  int listen_fd_ = -1;
  int wake_read_ = -1;
  int wake_write_ = -1;
  std::chrono::steady_clock::time_point refuse_until_;
  bool listener_shut_ = false;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::vector<std::thread> threads_;
  std::thread accept_thread_;
};

}  // namespace qv::test
