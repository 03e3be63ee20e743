// A real WebDAV server for the tests that goes to the background once it listens and writes its
// pid file (nginx, lighttpd): a private folder with /dav behind basic auth with ApacheWebdav's
// user and password, a free port, stopped by its pid.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace qv::test {

// How one such server is started in its folder: the configuration it reads, the command that
// starts it and the files it writes its pid and its errors to, under the folder.
struct DaemonLaunch {
  std::string name;
  std::string configuration_file;
  std::function<std::string(const std::filesystem::path& folder, int port)> configuration;
  std::function<std::string(const std::filesystem::path& folder, const std::filesystem::path& configuration)> command;
  std::filesystem::path pid_file;
  std::filesystem::path error_log;
  // Said when the server does not start, after "NAME did not start".
  std::string missing_hint;
};

class DaemonWebdav {
 public:
  explicit DaemonWebdav(const DaemonLaunch& launch);
  ~DaemonWebdav();
  DaemonWebdav(const DaemonWebdav&) = delete;
  DaemonWebdav& operator=(const DaemonWebdav&) = delete;

  // Empty when the server runs; otherwise why it does not.
  const std::string& failure() const { return failure_; }
  // "http://127.0.0.1:PORT" followed by `location` ("/dav").
  std::string url(const std::string& location) const;
  // The folder behind /dav on disk.
  std::filesystem::path dav_folder() const { return folder_ / "dav"; }
  // The server's own folder, which its configuration names.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path pid_file_;
  int port_ = 0;
  std::string failure_;
};

}  // namespace qv::test
