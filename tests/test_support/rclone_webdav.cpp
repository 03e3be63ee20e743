/*
 * Starts rclone as a child process on a free loopback port and returns from the constructor once
 * it accepts connections or has failed. Failures are not thrown but left as text in failure_, so a
 * test must look at that before it uses the URL. pid_ is above zero only while there is a child to
 * stop and reap; the destructor relies on this, and on an empty folder_ meaning that nothing was
 * made on disk.
 */
#include "test_support/rclone_webdav.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "test_support/apache_webdav.h"
#include "test_support/local_server.h"
#include "test_support/scoped_data_home.h"

extern char** environ;

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Probes by connecting and closing at once, without sending anything; a refused connection means
// that nobody listens on the port yet.
bool accepts_connections(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

RcloneWebdav::RcloneWebdav() {
  std::string pattern = (fs::temp_directory_path() / "qv-rclone-XXXXXX").string();
  // mkdtemp writes the final name over the X's in pattern, so folder_ is set only after it
  // succeeds and stays empty otherwise.
  if (::mkdtemp(pattern.data()) == nullptr) {
    failure_ = "no temporary folder for rclone";
    return;
  }
  folder_ = pattern;
  // rclone is given folder_ as its root, so this subfolder is what appears under /dav, while the
  // log, configuration and cache paths lie beside it.
  fs::create_directories(folder_ / "dav");
  port_ = free_loopback_port();
  const std::string address = "127.0.0.1:" + std::to_string(port_);
  const std::string log = (folder_ / "rclone.log").string();
  std::vector<std::string> arguments = {"rclone",      "serve",
                                        "webdav",      folder_.string(),
                                        "--addr",      address,
                                        "--user",      ApacheWebdav::kUser,
                                        "--pass",      ApacheWebdav::kPassword,
                                        "--config",    (folder_ / "rclone.conf").string(),
                                        "--cache-dir", (folder_ / "cache").string(),
                                        "--log-file",  log};
  // These pointers lead into the strings of arguments, which must stay alive and unchanged until
  // the spawn. The list has to end in a null pointer.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's own output is dropped to keep it out of the test's output; what rclone has to say
  // is read from its log file.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // posix_spawnp looks rclone up in PATH and returns an error number, with 0 for success, instead
  // of setting errno.
  const int spawned = posix_spawnp(&pid_, "rclone", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    failure_ = "rclone did not start (is the rclone package installed?)";
    return;
  }
  // rclone listens once it has set up the folder; until then it may also die of a bad option.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!accepts_connections(port_)) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended. That
    // call also reaps it, so pid_ is reset to keep the destructor from signalling a number the
    // system may have given to another process.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      failure_ = "rclone ended before it listened: " + read_file(log);
      return;
    }
    // On this path the child is still running, so pid_ is kept and the destructor stops it.
    if (std::chrono::steady_clock::now() > deadline) {
      failure_ = "rclone did not listen within 20 s: " + read_file(log);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

RcloneWebdav::~RcloneWebdav() {
  // The wait after the signal reaps the child and makes sure it has ended before its folder is
  // deleted.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::string RcloneWebdav::url(const std::string& location) const {
  return "http://127.0.0.1:" + std::to_string(port_) + location;
}

}  // namespace qv::test
