// A real Apache httpd on 127.0.0.1 for the WebDAV tests, from a private configuration in a
// temporary folder, on a free port, stopped by its pid. Locations: /dav (DAV with basic auth),
// /readonly (DAV with basic auth that allows only reading methods; its folder "ro" exists) and
// /plain (a static folder without DAV; its folder "static" exists). The access log holds, per
// request, the method, the status, the user and the headers the client sent.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {

struct AccessLogLine {
  std::string method;
  int status = 0;
  std::string user;           // "-" when none
  std::string content_type;   // "-" when none was sent
  std::string depth;          // "-" when none was sent
  std::string authorization;  // "-" when none was sent
  std::string target;         // as sent, percent-encoding included
};

class ApacheWebdav {
 public:
  static constexpr const char* kUser = "sync-user";
  static constexpr const char* kPassword = "dav-secret";

  ApacheWebdav();
  ~ApacheWebdav();
  ApacheWebdav(const ApacheWebdav&) = delete;
  ApacheWebdav& operator=(const ApacheWebdav&) = delete;

  // Empty when the server runs; otherwise why it does not.
  const std::string& failure() const { return failure_; }
  // "http://127.0.0.1:PORT" followed by `location` ("/dav").
  std::string url(const std::string& location) const;
  // The folder behind /dav on disk.
  std::filesystem::path dav_folder() const { return folder_ / "dav"; }
  std::vector<AccessLogLine> access_log() const;
  // The log once it holds `count` requests (or after two seconds): the server writes a line
  // only after it has answered.
  std::vector<AccessLogLine> access_log(std::size_t count) const;
  // Forgets the requests logged so far.
  void clear_access_log() const;

 private:
  std::filesystem::path folder_;
  int port_ = 0;
  std::string failure_;
};

}  // namespace qv::test
