// A real rclone WebDAV server on 127.0.0.1 for the WebDAV tests, beside Apache and nginx: it
// serves a temporary folder on a free port with ApacheWebdav's user and password, from no
// configuration of its own, and is stopped by its pid. rclone refuses a PROPFIND whose
// property request is empty (400) and answers MKCOL on a folder that exists with 201.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace qv::test {

class RcloneWebdav {
 public:
  RcloneWebdav();
  ~RcloneWebdav();
  RcloneWebdav(const RcloneWebdav&) = delete;
  RcloneWebdav& operator=(const RcloneWebdav&) = delete;

  // Empty when the server runs; otherwise why it does not.
  const std::string& failure() const { return failure_; }
  // "http://127.0.0.1:PORT" followed by `location` ("/dav").
  std::string url(const std::string& location) const;
  // The folder behind /dav on disk.
  std::filesystem::path dav_folder() const { return folder_ / "dav"; }

 private:
  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string failure_;
};

}  // namespace qv::test
