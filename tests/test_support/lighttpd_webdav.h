// A real lighttpd on 127.0.0.1 for the WebDAV tests, beside Apache, nginx and rclone: a private
// configuration in a temporary folder, a free port, stopped by its pid. /dav is a writable DAV
// folder (mod_webdav) behind basic auth with ApacheWebdav's user and password. lighttpd refuses
// a PROPFIND whose XML body does not say its type (415 Unsupported Media Type).
#pragma once

#include "test_support/daemon_webdav.h"

namespace qv::test {

class LighttpdWebdav : public DaemonWebdav {
 public:
  LighttpdWebdav();
};

}  // namespace qv::test
