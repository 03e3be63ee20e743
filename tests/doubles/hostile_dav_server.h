// A WebDAV server on 127.0.0.1 that answers like a plain one (no folder yet, every write taken,
// an unreadable latest.json, a listing without snapshots) except to the one method and depth it
// is told to attack, where it sends an endless answer, trickles one byte at a time, redirects
// to another origin, answers with an error status (at once, or after the first 64 KiB of the
// body, breaking the connection off after the answer's head, as a server whose disk fills up),
// or closes the connection unanswered. It speaks raw HTTP/1.1 over its own socket, because the test
// HTTP library refuses methods such as PROPFIND and MKCOL. One connection at a time, served on
// a thread of its own; stopped when it goes out of scope.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {

enum class HostileAnswer {
  endless,
  trickle,
  cross_origin_redirect,
  error_status,
  error_status_mid_body,
  closed
};

struct HostileTarget {
  std::string method;  // "PROPFIND", "MKCOL", "PUT", "GET", "DELETE"
  std::string depth;   // for PROPFIND: "0" or "1"; empty otherwise
};

class HostileDavServer {
 public:
  // `redirect_to` is where a cross-origin redirect points ("http://127.0.0.1:PORT/x");
  // `listing`, when not empty, is the multistatus body of the ordinary folder listing;
  // `status` is the code an `error_status` answer carries.
  HostileDavServer(HostileTarget target, HostileAnswer answer, std::string redirect_to = "",
                   std::string listing = "", int status = 500);
  ~HostileDavServer();
  HostileDavServer(const HostileDavServer&) = delete;
  HostileDavServer& operator=(const HostileDavServer&) = delete;

  // "http://127.0.0.1:PORT", or empty when the socket could not be set up.
  std::string base_url() const;
  // "METHOD TARGET" of every request received, in order.
  std::vector<std::string> requests() const;
  // How many requests the attacked method and depth received.
  int attacked() const { return attacked_.load(); }

 private:
  void serve();
  void serve_connection(int connection);

  HostileTarget target_;
  HostileAnswer answer_;
  std::string redirect_to_;
  std::string listing_;
  int status_ = 500;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> attacked_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// A plain listener that records whether anything connected to it: the other origin of a
// redirect, which must never be reached.
class ConnectionCounter {
 public:
  ConnectionCounter();
  ~ConnectionCounter();
  ConnectionCounter(const ConnectionCounter&) = delete;
  ConnectionCounter& operator=(const ConnectionCounter&) = delete;

  std::string base_url() const;
  int connections() const { return connections_.load(); }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace qv::test
