// A snapshot file sent as it is read instead of built in memory: the envelope's text is
// written once with the database's base64 left out, and that base64 is made from an open
// consistent copy of the database, piece by piece, as the HTTP client asks for the body. The
// bytes sent are those of the whole envelope written at once. One upload's; not shared.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/app_handle.h"
#include "support/http_client.h"
#include "support/result.h"
#include "sync/secret_sealing.h"

namespace qv::sync {

// An open file descriptor, closed when it goes.
class OpenFile {
 public:
  explicit OpenFile(int fd = -1) : fd_(fd) {}
  ~OpenFile();
  OpenFile(OpenFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OpenFile& operator=(OpenFile&& other) noexcept;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct StreamedSnapshot {
  std::string before_database;  // the envelope's text up to the database's base64
  std::string after_database;   // the text after it
  OpenFile database;            // the consistent copy, already unlinked
  std::uint64_t database_bytes = 0;
  EncryptedSecretBundle sealed;
};

// Storage check, consistent database copy (taken into the open file and removed from the
// folder), settings, secrets sealed under `sealing_password` together with the hashes of the
// database bytes and the settings; the first failure is the message.
Result<StreamedSnapshot> build_streamed_snapshot(platform::AppHandle& app,
                                                 const std::filesystem::path& workspace_root,
                                                 const std::string& snapshot_name,
                                                 std::string_view sealing_password);

// The snapshot's text as a request body; it reads `snapshot`, which must outlive it.
http::BodySource snapshot_body(const StreamedSnapshot& snapshot);

}  // namespace qv::sync
