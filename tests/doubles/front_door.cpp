/*
 * Relays bytes between loopback clients and a backend port. The constructor takes a port and
 * starts accept_loop, which pairs each accepted client with a new backend connection and gives the
 * pair to a thread running serve. Other threads steer both loops through flags, a deadline and
 * socket shutdowns, while mutex_ guards the listener state, the connection list and the recorded
 * heads. Once a pair is recorded, only its serving thread closes the two sockets; the others just
 * shut them down, which wakes its poll.
 */
#include "doubles/front_door.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qv::test {
namespace {

// Tested before a read is appended, so a head may pass it by part of one read: with 65,535 bytes
// stored, a full 16,384-byte read still brings it to 81,919. After that, recording stops but
// forwarding goes on.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

// Bound with SO_REUSEPORT, so that a second socket of ours can hold the port while the listener
// is closed and a new listener can take it again.
int bound_socket(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
  sockaddr_in address = loopback(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Turns off Nagle's algorithm, so a small write isn't held back until earlier data is
// acknowledged.
void no_delay(int fd) {
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished peer into
    // an error return; without it, SIGPIPE would end the process.
    const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

FrontDoor::FrontDoor(int backend_port) : backend_port_(backend_port) {
  // Port 0 lets the system choose. This socket never listens; it must be bound first because
  // open_listener reuses the port read back from it.
  reserve_fd_ = bound_socket(0);
  if (reserve_fd_ < 0) throw std::runtime_error("the front door could not bind");
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(reserve_fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0 || !open_listener()) {
    throw std::runtime_error("the front door could not listen");
  }
  wake_read_ = pipe_fds[0];
  wake_write_ = pipe_fds[1];
  accept_thread_ = std::thread([this] { accept_loop(); });
}

FrontDoor::~FrontDoor() {
  stopping_ = true;
  const char byte = 0;
  [[maybe_unused]] const ssize_t woken = ::write(wake_write_, &byte, 1);
  // Joined first: accept_loop is what adds to connections_ and threads_, so both lists are final
  // from here on.
  accept_thread_.join();
  {
    // Wakes serving threads out of a blocked recv or send. The lock has to be released before the
    // joins, since serve takes mutex_ to finish.
    std::lock_guard lock(mutex_);
    for (const auto& connection : connections_) {
      ::shutdown(connection->client, SHUT_RDWR);
      ::shutdown(connection->backend, SHUT_RDWR);
    }
  }
  for (std::thread& thread : threads_) thread.join();
  if (listen_fd_ >= 0) ::close(listen_fd_);
  ::close(reserve_fd_);
  ::close(wake_read_);
  ::close(wake_write_);
}

// Runs with mutex_ held, except in the constructor, where no other thread exists yet. On failure
// listen_fd_ keeps its value, so accept_loop tries again on its next pass.
bool FrontDoor::open_listener() {
  const int fd = bound_socket(port_);
  if (fd < 0 || ::listen(fd, 64) != 0) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  listen_fd_ = fd;
  listener_shut_ = false;
  return true;
}

void FrontDoor::refuse_for(std::chrono::milliseconds how_long) {
  std::lock_guard lock(mutex_);
  // A later call replaces the deadline, even with an earlier one.
  refuse_until_ = std::chrono::steady_clock::now() + how_long;
  // Shut down at once, from the caller's thread: a connect right after this call is refused.
  if (listen_fd_ >= 0 && !listener_shut_) {
    ::shutdown(listen_fd_, SHUT_RD);
    listener_shut_ = true;
  }
}

void FrontDoor::accept_again() {
  std::lock_guard lock(mutex_);
  refuse_until_ = std::chrono::steady_clock::now();
  if (listener_shut_) {
    ::close(listen_fd_);
    listen_fd_ = -1;
    listener_shut_ = false;
  }
  if (listen_fd_ < 0) open_listener();
}

void FrontDoor::cut_open_connections() {
  std::lock_guard lock(mutex_);
  for (const auto& connection : connections_) {
    // Shutting the client side is enough: serve then reads its end and closes both sockets.
    // Finished connections hold -1 and are skipped.
    if (connection->client >= 0) ::shutdown(connection->client, SHUT_RDWR);
  }
}

std::size_t FrontDoor::connections_accepted() const {
  std::lock_guard lock(mutex_);
  // Entries are never removed, so finished connections count too.
  return connections_.size();
}

std::size_t FrontDoor::open_connections() const {
  std::lock_guard lock(mutex_);
  std::size_t open = 0;
  for (const auto& connection : connections_) open += connection->client_open ? 1 : 0;
  return open;
}

std::vector<std::string> FrontDoor::request_heads() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> heads;
  for (const auto& connection : connections_) heads.push_back(connection->head);
  return heads;
}

void FrontDoor::accept_loop() {
  while (!stopping_) {
    int listen_fd = -1;
    {
      std::lock_guard lock(mutex_);
      if (listener_shut_) {
        ::close(listen_fd_);
        listen_fd_ = -1;
        listener_shut_ = false;
      }
      if (listen_fd_ < 0 && std::chrono::steady_clock::now() >= refuse_until_) open_listener();
      listen_fd = listen_fd_;
    }
    // Waits without mutex_, so callers can change the listener meanwhile. The 5 ms limit bounds
    // the wait before refuse_until_ is looked at again, and without a listener only the pipe is
    // watched.
    pollfd watched[2] = {{wake_read_, POLLIN, 0}, {listen_fd, POLLIN, 0}};
    ::poll(watched, listen_fd >= 0 ? 2 : 1, 5);
    if (listen_fd < 0 || (watched[1].revents & POLLIN) == 0) continue;
    std::lock_guard lock(mutex_);
    // A refusal may have begun between the poll and taking the lock.
    if (listener_shut_) continue;
    const int client = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    const int backend = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(backend_port_);
    if (backend < 0 ||
        ::connect(backend, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      if (backend >= 0) ::close(backend);
      ::close(client);
      continue;
    }
    no_delay(client);
    no_delay(backend);
    auto connection = std::make_shared<Connection>();
    connection->client = client;
    connection->backend = backend;
    connections_.push_back(connection);
    threads_.emplace_back([this, connection] { serve(connection); });
  }
}

void FrontDoor::serve(const std::shared_ptr<Connection>& connection) {
  char buffer[16 * 1024];
  bool open = true;
  while (open && !stopping_) {
    pollfd watched[2] = {{connection->client, POLLIN, 0}, {connection->backend, POLLIN, 0}};
    if (::poll(watched, 2, 20) <= 0) continue;
    for (int side = 0; side < 2 && open; ++side) {
      if ((watched[side].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const int from = side == 0 ? connection->client : connection->backend;
      const int to = side == 0 ? connection->backend : connection->client;
      const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
      if (got <= 0) {
        open = false;
        break;
      }
      if (side == 0) {
        std::lock_guard lock(mutex_);
        if (!connection->head_done && connection->head.size() < kMaxHeadBytes) {
          connection->head.append(buffer, static_cast<std::size_t>(got));
          // Searches all the text so far, because the blank line can be split between reads, such
          // as "\r\n\r" and then "\n". If it is found at 40, 44 bytes stay and any body bytes
          // after them are dropped from the record.
          if (const auto end = connection->head.find("\r\n\r\n"); end != std::string::npos) {
            connection->head.resize(end + 4);
            connection->head_done = true;
          }
        }
      }
      if (!write_all(to, buffer, static_cast<std::size_t>(got))) open = false;
    }
  }
  // Whatever ended it, both sides close: a client that left frees the server's side too.
  ::shutdown(connection->client, SHUT_WR);
  ::shutdown(connection->backend, SHUT_RDWR);
  // Closing and resetting to -1 under one lock keeps other threads from shutting down a descriptor
  // number the system has already given to something else.
  std::lock_guard lock(mutex_);
  connection->client_open = false;
  ::close(connection->client);
  ::close(connection->backend);
  connection->client = -1;
  connection->backend = -1;
}

}  // namespace qv::test
