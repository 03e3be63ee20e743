/*
 * Gives the test servers their common ground: a folder with a password file, a free port, and
 * start and stop by pid file. Failures come back as values, such as a message, port 0 or empty
 * text, so the caller has to check them. Both waits poll every 10 ms, at most 500 times, which
 * bounds each at about five seconds.
 */
#include "test_support/local_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "test_support/scoped_data_home.h"

namespace qv::test {

std::filesystem::path make_server_folder(const std::string& name,
                                         std::initializer_list<const char*> writable,
                                         const std::string& user, const std::string& password,
                                         std::string& failure) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the six X characters in this very string, which then holds the real path.
  std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    failure = "mkdtemp failed";
    return {};
  }
  const fs::path folder = pattern;
  // mkdtemp makes the folder for its owner alone, so workers under another user could not enter it
  // without this.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  for (const char* sub : writable) {
    fs::create_directories(folder / sub);
    fs::permissions(folder / sub, fs::perms::all);
  }
  const std::string htpasswd = "htpasswd -bc '" + (folder / "htpasswd").string() + "' " + user +
                               " " + password + " >/dev/null 2>&1";
  if (std::system(htpasswd.c_str()) != 0) {
    failure = "htpasswd failed";
    // The folder is still returned, so the caller can remove it.
    return folder;
  }
  // nginx's workers read the file themselves.
  std::error_code ignored;
  fs::permissions(folder / "htpasswd", fs::perms::others_read | fs::perms::group_read,
                  fs::perm_options::add, ignored);
  return folder;
}

int free_loopback_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // The port in the address is still 0, so bind lets the kernel choose one and getsockname reads
  // back which.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

std::string wait_for_pid_file(const std::filesystem::path& pid_file) {
  for (int attempt = 0; attempt < 500 && read_file(pid_file).empty(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return read_file(pid_file);
}

void stop_by_pid_file(const std::filesystem::path& pid_file) {
  const std::string pid_text = read_file(pid_file);
  // Missing or empty text gives 0. The check matters because kill with pid 0 would signal the
  // test's whole process group.
  if (const int pid = std::atoi(pid_text.c_str()); pid > 0) {
    ::kill(pid, SIGTERM);
    // Signal 0 only asks whether the process exists. Any error but ESRCH, such as EPERM, counts as
    // still running.
    for (int attempt = 0; attempt < 500 && (::kill(pid, 0) == 0 || errno != ESRCH); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

}  // namespace qv::test
