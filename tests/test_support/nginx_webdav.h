// A real nginx on 127.0.0.1 for the WebDAV tests, beside Apache: a private configuration in a
// temporary folder, a free port, stopped by its pid. /dav is a DAV folder (the core DAV methods
// and the extension's PROPFIND) behind basic auth with ApacheWebdav's user and password. nginx
// refuses MKCOL on a collection address without its trailing slash, as Apache does not.
#pragma once

#include "test_support/daemon_webdav.h"

namespace qv::test {

class NginxWebdav : public DaemonWebdav {
 public:
  NginxWebdav();
};

}  // namespace qv::test
