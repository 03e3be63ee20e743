/*
 * Runs a private Apache on a loopback port for tests and turns its access log into records. The
 * constructor prepares a folder, writes the configuration and starts the server, noting the first
 * thing that goes wrong in failure_ instead of throwing, so users must check that before sending
 * requests. Configuration, logs, locks and pid file all live in that folder, which the destructor
 * removes after stopping the server. The log format and its parser depend on each other's field
 * order.
 */
#include "test_support/apache_webdav.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <sstream>
#include <thread>

#include "test_support/local_server.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* kModules = "/usr/lib/apache2/modules";

std::string configuration(const fs::path& folder, int port) {
  const std::string d = folder.string();
  std::ostringstream conf;
  conf << "Listen 127.0.0.1:" << port << "\nServerName 127.0.0.1\nServerRoot " << d
       << "\nPidFile " << d << "/run/httpd.pid\nErrorLog " << d << "/error.log\n"
       << "DefaultRuntimeDir " << d << "/run\nMutex file:" << d << "/run default\n";
  // Each name fills both places: dav_fs gives dav_fs_module and mod_dav_fs.so. dav has to be
  // loaded before dav_fs, which builds on it.
  for (const char* module : {"mpm_event", "authz_core", "authz_user", "authn_core", "authn_file",
                             "auth_basic", "dav", "dav_fs", "alias", "allowmethods"}) {
    conf << "LoadModule " << module << "_module " << kModules << "/mod_" << module << ".so\n";
  }
  if (::geteuid() == 0) conf << "User www-data\nGroup www-data\n";
  // Eight tab-separated fields, beginning with the request's start time. access_log() reads them
  // by position, so a change here needs the same change there.
  conf << "DavLockDB " << d << "/run/davlock\n"
       << "LogFormat \"%{begin:usec}t\\t%m\\t%>s\\t%u\\t%{Content-Type}i\\t%{Depth}i\\t%{Authorization}i\\t%r\" "
          "dav\nCustomLog "
       << d << "/access.log dav\nDocumentRoot " << d << "/plain\n"
       << "<Directory />\n  Require all denied\n</Directory>\n";
  const std::string auth = "  AuthType Basic\n  AuthName dav\n  AuthUserFile " + d +
                           "/htpasswd\n  Require valid-user\n";
  // /dav and /readonly need the password, but /readonly allows no writing methods. /plain is open
  // and has no DAV, which is why it answers PROPFIND with 405.
  conf << "Alias /dav " << d << "/dav\n<Directory " << d << "/dav>\n  DAV On\n" << auth
       << "</Directory>\n"
       << "Alias /readonly " << d << "/readonly\n<Directory " << d << "/readonly>\n  DAV On\n"
       << auth << "  AllowMethods GET HEAD OPTIONS PROPFIND\n</Directory>\n"
       << "Alias /plain " << d << "/plain\n<Directory " << d
       << "/plain>\n  Require all granted\n</Directory>\n";
  return conf.str();
}

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    // Empty fields are kept, so positions stay put. At the last field tab is npos, and substr
    // takes the rest of the line.
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

ApacheWebdav::ApacheWebdav() {
  folder_ = make_server_folder("qv-webdav", {"dav", "readonly", "readonly/ro", "plain",
                                             "plain/static", "run"},
                               kUser, kPassword, failure_);
  if (!failure_.empty()) return;
  port_ = free_loopback_port();
  write_file(folder_ / "httpd.conf", configuration(folder_, port_));
  const std::string start =
      "apache2 -f '" + (folder_ / "httpd.conf").string() + "' -k start >/dev/null 2>&1";
  if (std::system(start.c_str()) != 0) {
    failure_ = "apache2 did not start: " + read_file(folder_ / "error.log");
    return;
  }
  // The start command can return before the detached server is up, so its exit code alone is not
  // enough.
  if (wait_for_pid_file(folder_ / "run" / "httpd.pid").empty()) {
    failure_ = "apache2 wrote no pid file: " + read_file(folder_ / "error.log");
  }
}

ApacheWebdav::~ApacheWebdav() {
  // The pid file lies in the folder, so stopping comes before removing.
  stop_by_pid_file(folder_ / "run" / "httpd.pid");
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::string ApacheWebdav::url(const std::string& location) const {
  return "http://127.0.0.1:" + std::to_string(port_) + location;
}

std::vector<AccessLogLine> ApacheWebdav::access_log() const {
  std::vector<AccessLogLine> lines;
  std::vector<unsigned long long> starts;
  std::istringstream in(read_file(folder_ / "access.log"));
  std::string line;
  while (std::getline(in, line)) {
    auto fields = split_tabs(line);
    // Skipped before starts grows, so that starts and lines keep matching indexes.
    if (fields.size() < 8) continue;
    starts.push_back(std::strtoull(fields[0].c_str(), nullptr, 10));
    AccessLogLine entry{fields[1], std::atoi(fields[2].c_str()), fields[3], fields[4],
                        fields[5], fields[6], fields[7]};
    // "%r" is "METHOD TARGET HTTP/1.1": keep the target alone.
    const std::size_t first = entry.target.find(' ');
    const std::size_t last = entry.target.rfind(' ');
    // For "PROPFIND /dav/x HTTP/1.1" the spaces are at 8 and 15, leaving the six characters
    // /dav/x.
    if (first != std::string::npos && last > first) {
      entry.target = entry.target.substr(first + 1, last - first - 1);
    }
    lines.push_back(std::move(entry));
  }
  // Lines are written when each answer is done, by whichever worker served it: order them by
  // the time each request began.
  std::vector<std::size_t> order(lines.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return starts[a] < starts[b]; });
  std::vector<AccessLogLine> sorted;
  for (const std::size_t i : order) sorted.push_back(lines[i]);
  return sorted;
}

std::vector<AccessLogLine> ApacheWebdav::access_log(std::size_t count) const {
  auto lines = access_log();
  // Polls for about two seconds at most, then returns what is there, which may be fewer or more
  // lines than count.
  for (int attempt = 0; attempt < 200 && lines.size() < count; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines = access_log();
  }
  return lines;
}

void ApacheWebdav::clear_access_log() const {
  // Opening with trunc empties the file; Apache appends, so its next line lands at the start.
  std::ofstream(folder_ / "access.log", std::ios::trunc);
}

}  // namespace qv::test
