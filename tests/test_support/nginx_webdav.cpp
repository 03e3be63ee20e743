/*
 * Supplies the nginx part of a daemon launch, which the base class uses to write the configuration
 * and start the server. The pid and error log paths stand both in the configuration text and in
 * the launch description, so a change to one needs the other.
 */
#include "test_support/nginx_webdav.h"

#include <unistd.h>

#include <sstream>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

std::string nginx_configuration(const fs::path& folder, int port) {
  const std::string d = folder.string();
  std::ostringstream conf;
  conf << "daemon on;\npid " << d << "/run/nginx.pid;\nerror_log " << d << "/error.log;\n"
       << "load_module /usr/lib/nginx/modules/ngx_http_dav_ext_module.so;\n";
  // The user directive has effect only when the master process runs as root.
  if (::geteuid() == 0) conf << "user www-data;\n";
  conf << "events {}\nhttp {\n  access_log " << d << "/access.log;\n";
  // Keeps nginx's scratch folders inside the private one, for example run/proxy, instead of the
  // paths built into the binary.
  for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    conf << "  " << temp << "_temp_path " << d << "/run/" << temp << ";\n";
  }
  // Size 0 turns off the limit on request bodies. root appends the whole request path, so
  // /dav/a.txt is dav/a.txt under the folder.
  conf << "  client_max_body_size 0;\n  server {\n    listen 127.0.0.1:" << port << ";\n"
       << "    location /dav/ {\n      root " << d << ";\n"
       << "      dav_methods PUT DELETE MKCOL COPY MOVE;\n"
       << "      dav_ext_methods PROPFIND OPTIONS;\n"
       << "      auth_basic dav;\n      auth_basic_user_file " << d << "/htpasswd;\n"
       << "    }\n  }\n}\n";
  return conf.str();
}

}  // namespace

NginxWebdav::NginxWebdav()
    : DaemonWebdav({.name = "nginx",
                    .configuration_file = "nginx.conf",
                    .configuration = nginx_configuration,
                    .command = [](const fs::path& folder, const fs::path& configuration) {
                      return "nginx -c '" + configuration.string() + "' -p '" + folder.string() + "'";
                    },
                    .pid_file = "run/nginx.pid",
                    .error_log = "error.log",
                    .missing_hint = ""}) {}

}  // namespace qv::test
