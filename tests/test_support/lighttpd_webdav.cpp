/*
 * Supplies the lighttpd part of a daemon launch: the configuration text, the start command and the
 * paths of the pid and error files. The base class constructor calls both functions once it has
 * made the folder and picked the port. The pid and log paths appear in the configuration and again
 * in the launch description, and the two must agree.
 */
#include "test_support/lighttpd_webdav.h"

#include <unistd.h>

#include <sstream>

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
  // Only root can switch to another user; otherwise the server keeps the user who runs the test.
  if (::geteuid() == 0) conf << "server.username = \"www-data\"\nserver.groupname = \"www-data\"\n";
  // The pattern takes /dav and /dav/a.txt but not /davx. With the folder as document root,
  // /dav/a.txt is the file dav/a.txt in it.
  conf << "$HTTP[\"url\"] =~ \"^/dav($|/)\" {\n"
       << "  webdav.activate = \"enable\"\n  webdav.is-readonly = \"disable\"\n"
       << "  auth.require = (\"\" => (\"method\" => \"basic\", \"realm\" => \"dav\", "
       << "\"require\" => \"valid-user\"))\n}\n";
  return conf.str();
}

}  // namespace

// lighttpd goes to the background once it listens, after writing its pid file.
LighttpdWebdav::LighttpdWebdav()
    : DaemonWebdav({.name = "lighttpd",
                    .configuration_file = "lighttpd.conf",
                    .configuration = lighttpd_configuration,
                    .command = [](const fs::path&, const fs::path& configuration) {
                      return "lighttpd -f '" + configuration.string() + "'";
                    },
                    .pid_file = "run/lighttpd.pid",
                    .error_log = "run/error.log",
                    .missing_hint = " (are lighttpd and lighttpd-mod-webdav installed?)"}) {}

}  // namespace qv::test
