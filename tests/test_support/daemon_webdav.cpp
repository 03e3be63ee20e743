/*
 * Takes a server from launch description to running daemon: folder and password file, port,
 * configuration, start command, then the wait for its pid file. Each step needs the one before it,
 * and the first failure is kept as text instead of thrown.
 */
#include "test_support/daemon_webdav.h"

#include <cstdlib>

#include "test_support/apache_webdav.h"
#include "test_support/local_server.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {

DaemonWebdav::DaemonWebdav(const DaemonLaunch& launch) {
  folder_ = make_server_folder("qv-" + launch.name, {"dav", "run"}, ApacheWebdav::kUser,
                               ApacheWebdav::kPassword, failure_);
  // Returning here leaves pid_file_ empty, so the destructor stops nothing and only removes a
  // folder that was made.
  if (!failure_.empty()) return;
  pid_file_ = folder_ / launch.pid_file;
  port_ = free_loopback_port();
  const auto configuration = folder_ / launch.configuration_file;
  write_file(configuration, launch.configuration(folder_, port_));
  const std::string start = launch.command(folder_, configuration) + " >/dev/null 2>&1";
  if (std::system(start.c_str()) != 0) {
    failure_ = launch.name + " did not start" + launch.missing_hint + ": " +
               read_file(folder_ / launch.error_log);
    return;
  }
  if (wait_for_pid_file(pid_file_).empty()) {
    failure_ = launch.name + " wrote no pid file: " + read_file(folder_ / launch.error_log);
  }
}

DaemonWebdav::~DaemonWebdav() {
  // Stopping comes first because the pid file lies inside the folder removed below.
  if (!pid_file_.empty()) stop_by_pid_file(pid_file_);
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string DaemonWebdav::url(const std::string& location) const {
  return "http://127.0.0.1:" + std::to_string(port_) + location;
}

}  // namespace qv::test
