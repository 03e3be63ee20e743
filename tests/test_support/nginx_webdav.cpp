#include "test_support/nginx_webdav.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "test_support/apache_webdav.h"
#include "test_support/local_server.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

std::string nginx_configuration(const fs::path& folder, int port) {
  const std::string d = folder.string();
  std::ostringstream conf;
  conf << "daemon on;\npid " << d << "/run/nginx.pid;\nerror_log " << d << "/error.log;\n"
       << "load_module /usr/lib/nginx/modules/ngx_http_dav_ext_module.so;\n";
  if (::geteuid() == 0) conf << "user www-data;\n";
  conf << "events {}\nhttp {\n  access_log " << d << "/access.log;\n";
  for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    conf << "  " << temp << "_temp_path " << d << "/run/" << temp << ";\n";
  }
  conf << "  client_max_body_size 0;\n  server {\n    listen 127.0.0.1:" << port << ";\n"
       << "    location /dav/ {\n      root " << d << ";\n"
       << "      dav_methods PUT DELETE MKCOL COPY MOVE;\n"
       << "      dav_ext_methods PROPFIND OPTIONS;\n"
       << "      auth_basic dav;\n      auth_basic_user_file " << d << "/htpasswd;\n"
       << "    }\n  }\n}\n";
  return conf.str();
}

}  // namespace

NginxWebdav::NginxWebdav() {
  folder_ = make_server_folder("qv-nginx", {"dav", "run"}, ApacheWebdav::kUser,
                               ApacheWebdav::kPassword, failure_);
  if (!failure_.empty()) return;
  port_ = free_loopback_port();
  write_file(folder_ / "nginx.conf", nginx_configuration(folder_, port_));
  const std::string start = "nginx -c '" + (folder_ / "nginx.conf").string() + "' -p '" +
                            folder_.string() + "' >/dev/null 2>&1";
  if (std::system(start.c_str()) != 0) {
    failure_ = "nginx did not start: " + read_file(folder_ / "error.log");
    return;
  }
  if (wait_for_pid_file(folder_ / "run" / "nginx.pid").empty()) {
    failure_ = "nginx wrote no pid file: " + read_file(folder_ / "error.log");
  }
}

NginxWebdav::~NginxWebdav() {
  stop_by_pid_file(folder_ / "run" / "nginx.pid");
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::string NginxWebdav::url(const std::string& location) const {
  return "http://127.0.0.1:" + std::to_string(port_) + location;
}

}  // namespace qv::test
