#include "doubles/hostile_dav_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <optional>

namespace qv::test {
namespace {

// A listening socket on 127.0.0.1 at a port the system picks; its port goes to `port`.
int listen_on_loopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// The next connection, or -1 once `stopping` is set; looks at it every 50 ms.
int accept_until(int listener, const std::atomic<bool>& stopping) {
  while (!stopping) {
    pollfd waiting{listener, POLLIN, 0};
    if (::poll(&waiting, 1, 50) > 0) return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  }
  return -1;
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

struct RequestHead {
  std::string method;
  std::string target;
  std::string depth;
  std::size_t content_length = 0;
};

std::optional<std::string> header_value(std::string_view head, std::string_view name) {
  std::size_t at = 0;
  while ((at = head.find("\r\n", at)) != std::string_view::npos) {
    at += 2;
    const std::size_t end = head.find("\r\n", at);
    const std::string_view line = head.substr(at, end - at);
    const std::size_t colon = line.find(':');
    if (colon == name.size() &&
        std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return std::string(value);
    }
  }
  return std::nullopt;
}

// Reads one request's head; nothing once the client has gone.
std::optional<RequestHead> read_request_head(int fd, std::string& pending) {
  std::size_t end;
  while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
    char buffer[8192];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return std::nullopt;
    pending.append(buffer, static_cast<std::size_t>(got));
  }
  const std::string head = pending.substr(0, end);
  pending.erase(0, end + 4);
  RequestHead request;
  const std::size_t first_blank = head.find(' ');
  const std::size_t second_blank = head.find(' ', first_blank + 1);
  request.method = head.substr(0, first_blank);
  request.target = head.substr(first_blank + 1, second_blank - first_blank - 1);
  request.depth = header_value(head, "Depth").value_or("");
  request.content_length = std::stoull(header_value(head, "Content-Length").value_or("0"));
  return request;
}

// Skips `length` bytes of a body; false once the client has gone.
bool skip_body(int fd, std::string& pending, std::size_t length) {
  const std::size_t buffered = std::min(length, pending.size());
  pending.erase(0, buffered);
  length -= buffered;
  while (length > 0) {
    char buffer[65536];
    const ssize_t got = ::recv(fd, buffer, std::min(length, sizeof buffer), 0);
    if (got <= 0) return false;
    length -= static_cast<std::size_t>(got);
  }
  return true;
}

std::string answer(int status, std::string_view reason, std::string_view body,
                   std::string_view extra_headers = "") {
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
         std::string(extra_headers) + "\r\n" + std::string(body);
}

// What a plain server answers: the folder is missing at first and made by MKCOL, writes are
// taken, latest.json is no snapshot at all and the listing holds no numbered snapshot.
std::string ordinary_answer(const RequestHead& request, const std::string& listing) {
  if (request.method == "PROPFIND" && request.depth == "1") {
    return answer(207, "Multi-Status",
                  !listing.empty()
                      ? listing
                      : R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"><D:response>)"
                        R"(<D:href>/Q/</D:href></D:response></D:multistatus>)",
                  "Content-Type: application/xml\r\n");
  }
  if (request.method == "PROPFIND") return answer(404, "Not Found", "");
  if (request.method == "MKCOL" || request.method == "PUT") return answer(201, "Created", "");
  if (request.method == "DELETE") return answer(204, "No Content", "");
  if (request.method == "GET") return answer(200, "OK", "this is not a snapshot");
  return answer(405, "Method Not Allowed", "");
}

}  // namespace

HostileDavServer::HostileDavServer(HostileTarget target, HostileAnswer answer,
                                   std::string redirect_to, std::string listing, int status)
    : target_(std::move(target)),
      answer_(answer),
      redirect_to_(std::move(redirect_to)),
      listing_(std::move(listing)),
      status_(status) {
  listener_ = listen_on_loopback(port_);
  if (listener_ >= 0) thread_ = std::thread([this] { serve(); });
}

HostileDavServer::~HostileDavServer() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

std::string HostileDavServer::base_url() const {
  return listener_ < 0 ? "" : "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> HostileDavServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void HostileDavServer::serve() {
  for (int connection; (connection = accept_until(listener_, stopping_)) >= 0;) {
    serve_connection(connection);
    ::close(connection);
  }
}

void HostileDavServer::serve_connection(int connection) {
  std::string pending;
  while (!stopping_) {
    const auto request = read_request_head(connection, pending);
    if (!request) return;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request->method + " " + request->target);
    }
    const bool attacked = request->method == target_.method &&
                          (target_.depth.empty() || request->depth == target_.depth);
    // The mid-body refusal leaves the rest of its body unread.
    const bool cut_short = attacked && answer_ == HostileAnswer::error_status_mid_body &&
                           request->content_length > 65536;
    if (!skip_body(connection, pending, cut_short ? 65536 : request->content_length)) return;
    if (!attacked) {
      if (!send_all(connection, ordinary_answer(*request, listing_))) return;
      continue;
    }
    ++attacked_;
    const std::string status = request->method == "PROPFIND" ? "207 Multi-Status" : "200 OK";
    switch (answer_) {
      case HostileAnswer::cross_origin_redirect:
        if (!send_all(connection, answer(307, "Temporary Redirect", "",
                                         "Location: " + redirect_to_ + request->target + "\r\n"))) {
          return;
        }
        continue;
      case HostileAnswer::endless: {
        // A body without a length, and hrefs that name the same snapshot over and over.
        if (!send_all(connection, "HTTP/1.1 " + status + "\r\nConnection: close\r\n\r\n")) return;
        std::string block = R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:">)";
        while (block.size() < 65536) {
          block += "<D:response><D:href>/Q/quorvane-snapshot-1.json</D:href></D:response>";
        }
        while (!stopping_ && send_all(connection, block)) {
        }
        return;
      }
      case HostileAnswer::error_status:
        // The status line's phrase is the server's own; the client writes the code's.
        if (!send_all(connection, answer(status_, "Refused", "refused"))) return;
        continue;
      case HostileAnswer::error_status_mid_body:
        if (!cut_short) {
          if (!send_all(connection, answer(status_, "Refused", "refused"))) return;
          continue;
        }
        // The head and the start of an error page, then the answer ends while the request is
        // still coming: the client's writes go nowhere and its reading stops short. The rest
        // of the request is read and dropped as servers do before they close, because a close
        // with unread bytes resets the connection, and a reset can take the answer the client
        // has not read yet with it, which no server that answers means.
        if (!send_all(connection, "HTTP/1.1 " + std::to_string(status_) +
                                      " Refused\r\nContent-Length: 4096\r\nConnection: close\r\n\r\n"
                                      "refused")) {
          return;
        }
        ::shutdown(connection, SHUT_WR);
        while (!stopping_) {
          pollfd readable{connection, POLLIN, 0};
          char dropped[65536];
          if (::poll(&readable, 1, 100) > 0 && ::recv(connection, dropped, sizeof dropped, 0) <= 0) break;
        }
        return;
      case HostileAnswer::closed:
        return;
      case HostileAnswer::trickle:
        if (!send_all(connection, "HTTP/1.1 " + status + "\r\nConnection: close\r\n\r\n")) return;
        while (!stopping_ && send_all(connection, " ")) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return;
    }
  }
}

ConnectionCounter::ConnectionCounter() {
  listener_ = listen_on_loopback(port_);
  if (listener_ < 0) return;
  thread_ = std::thread([this] {
    for (int connection; (connection = accept_until(listener_, stopping_)) >= 0;) {
      ++connections_;
      ::close(connection);
    }
  });
}

ConnectionCounter::~ConnectionCounter() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

std::string ConnectionCounter::base_url() const {
  return listener_ < 0 ? "" : "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace qv::test
