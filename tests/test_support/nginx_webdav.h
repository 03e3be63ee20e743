// A real nginx on 127.0.0.1 for the WebDAV tests, beside Apache: a private configuration in a
// temporary folder, a free port, stopped by its pid. /dav is a DAV folder (the core DAV methods
// and the extension's PROPFIND) behind basic auth with ApacheWebdav's user and password. nginx
// refuses MKCOL on a collection address without its trailing slash, as Apache does not.
#pragma once

#include <filesystem>
#include <string>

namespace qv::test {

class NginxWebdav {
 public:
  NginxWebdav();
  ~NginxWebdav();
  NginxWebdav(const NginxWebdav&) = delete;
  NginxWebdav& operator=(const NginxWebdav&) = delete;

  // Empty when the server runs; otherwise why it does not.
  const std::string& failure() const { return failure_; }
  // "http://127.0.0.1:PORT" followed by `location` ("/dav").
  std::string url(const std::string& location) const;
  // The folder behind /dav on disk.
  std::filesystem::path dav_folder() const { return folder_ / "dav"; }

 private:
  std::filesystem::path folder_;
  int port_ = 0;
  std::string failure_;
};

}  // namespace qv::test
