#include "test_support/lighttpd_webdav.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "test_support/apache_webdav.h"
#include "test_support/local_server.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

std::string lighttpd_configuration(const fs::path& folder, int port) {
  const std::string d = folder.string();
  std::ostringstream conf;
  conf << "server.document-root = \"" << d << "\"\n"
       << "server.bind = \"127.0.0.1\"\nserver.port = " << port << "\n"
       << "server.pid-file = \"" << d << "/run/lighttpd.pid\"\n"
       << "server.errorlog = \"" << d << "/run/error.log\"\n"
       // The workers, which may run as www-data, write the log and buffer request bodies here.
       << "server.upload-dirs = (\"" << d << "/run\")\n"
       << "server.modules = (\"mod_webdav\", \"mod_auth\", \"mod_authn_file\")\n"
       << "auth.backend = \"htpasswd\"\n"
       << "auth.backend.htpasswd.userfile = \"" << d << "/htpasswd\"\n";
  if (::geteuid() == 0) conf << "server.username = \"www-data\"\nserver.groupname = \"www-data\"\n";
  conf << "$HTTP[\"url\"] =~ \"^/dav($|/)\" {\n"
       << "  webdav.activate = \"enable\"\n  webdav.is-readonly = \"disable\"\n"
       << "  auth.require = (\"\" => (\"method\" => \"basic\", \"realm\" => \"dav\", "
       << "\"require\" => \"valid-user\"))\n}\n";
  return conf.str();
}

}  // namespace

LighttpdWebdav::LighttpdWebdav() {
  folder_ = make_server_folder("qv-lighttpd", {"dav", "run"}, ApacheWebdav::kUser,
                               ApacheWebdav::kPassword, failure_);
  if (!failure_.empty()) return;
  port_ = free_loopback_port();
  write_file(folder_ / "lighttpd.conf", lighttpd_configuration(folder_, port_));
  // lighttpd goes to the background once it listens, after writing its pid file.
  const std::string start =
      "lighttpd -f '" + (folder_ / "lighttpd.conf").string() + "' >/dev/null 2>&1";
  if (std::system(start.c_str()) != 0) {
    failure_ = "lighttpd did not start (are lighttpd and lighttpd-mod-webdav installed?): " +
               read_file(folder_ / "run" / "error.log");
    return;
  }
  if (wait_for_pid_file(folder_ / "run" / "lighttpd.pid").empty()) {
    failure_ = "lighttpd wrote no pid file: " + read_file(folder_ / "run" / "error.log");
  }
}

LighttpdWebdav::~LighttpdWebdav() {
  stop_by_pid_file(folder_ / "run" / "lighttpd.pid");
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::string LighttpdWebdav::url(const std::string& location) const {
  return "http://127.0.0.1:" + std::to_string(port_) + location;
}

}  // namespace qv::test
