/*
 * Runs a cpp-httplib server on a loopback port the system picks, with its loop on a thread of its
 * own. For HTTPS, the first use runs openssl to make an authority and a server certificate, which
 * every later HTTPS server in the process shares. start() sets the port that base_url() reports;
 * before it, the URL would end in ":-1".
 */
#include "doubles/loopback_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace qv::test {
namespace {

// Owns the folder with the keys and certificates. The error_code overload keeps a failed removal
// from throwing out of the destructor.
struct TestAuthority {
  std::filesystem::path folder;
  std::string ca_file;
  std::string server_certificate;
  std::string server_key;

  ~TestAuthority() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("test certificate step failed: " + command);
  }
}

// A fresh authority per test process, and a server certificate for 127.0.0.1 signed by it.
const TestAuthority& test_authority() {
  // Initialised once, even with several threads calling; if a step throws, the next call starts
  // over. The process id in the folder's name keeps test processes running side by side apart.
  static const TestAuthority authority = [] {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qv-test-ca-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string dir = folder.string();
    // -nodes leaves the key unencrypted, so nothing asks for a passphrase.
    run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
        " -subj '/CN=Quorvane test authority' -keyout " +
        dir + "/ca.key -out " + dir + "/ca.pem");
    run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
        " -subj '/CN=127.0.0.1' -keyout " +
        dir + "/server.key -out " + dir + "/server.csr");
    run("printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\nbasicConstraints=CA:FALSE\\n' > " +
        dir + "/server.ext");
    // Needs the request and the authority's key and certificate, so it follows the steps that
    // write them.
    run("openssl x509 -req -in " + dir + "/server.csr -CA " + dir + "/ca.pem -CAkey " + dir +
        "/ca.key -CAcreateserial -days 2 -extfile " + dir + "/server.ext -out " + dir +
        "/server.pem");
    // Built directly in the static object: a temporary copy would delete the folder when
    // destroyed.
    return TestAuthority{folder, dir + "/ca.pem", dir + "/server.pem", dir + "/server.key"};
  }();
  return authority;
}

}  // namespace

LoopbackServer::LoopbackServer(Transport transport) : transport_(transport) {
  if (transport == Transport::https) {
    const TestAuthority& authority = test_authority();
    server_ = std::make_unique<httplib::SSLServer>(authority.server_certificate.c_str(),
                                                   authority.server_key.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  if (!server_->is_valid()) throw std::runtime_error("the loopback server could not be set up");
}

// stop() makes the listening loop return, so it precedes the join. Without a successful start()
// there is no thread to join.
LoopbackServer::~LoopbackServer() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

// Call it once per server: assigning to thread_ while it still holds a running thread would
// terminate the process.
void LoopbackServer::start() {
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the loopback server could not bind");
  // The socket already listens after binding, so clients may connect before the loop runs.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop before the loop has begun would be missed and the destructor would wait forever.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LoopbackServer::base_url() const {
  return std::string(transport_ == Transport::https ? "https" : "http") +
         "://127.0.0.1:" + std::to_string(port_);
}

// Makes the authority if no HTTPS server has yet, so it can throw as well.
const std::string& LoopbackServer::ca_file() { return test_authority().ca_file; }

std::string dead_loopback_base_url() {
  // A port that was free a moment ago and has no listener now: connections are refused.
  const int socket_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0 for the system to choose, and has to be read back before the close.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(socket_fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

}  // namespace qv::test
