// A real lighttpd on 127.0.0.1 for the WebDAV tests, beside Apache, nginx and rclone: a private
// configuration in a temporary folder, a free port, stopped by its pid. /dav is a writable DAV
// folder (mod_webdav) behind basic auth with ApacheWebdav's user and password. lighttpd refuses
// a PROPFIND whose XML body does not say its type (415 Unsupported Media Type).
#pragma once

#include <filesystem>
#include <string>

namespace qv::test {

class LighttpdWebdav {
 public:
  LighttpdWebdav();
  ~LighttpdWebdav();
  LighttpdWebdav(const LighttpdWebdav&) = delete;
  LighttpdWebdav& operator=(const LighttpdWebdav&) = delete;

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
