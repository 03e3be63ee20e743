// A snapshot file sent as it is read instead of built in memory: the envelope's text is
// written with the database's base64 left out, and that base64 is made from a consistent view
// of the database, piece by piece, as the HTTP client asks for the body: the live file under one
// read transaction when that can be had, else an open consistent copy. The text after the
// database carries the sealed digest of every database byte, so the view's integrity check,
// the key derivation and the digest are made while the first body is sent, and that text is
// written once the first body has read the whole database: no body gives its last bytes before,
// so a server never receives a whole file whose view failed its check. The bytes sent are those
// of the whole envelope written at once. One upload's; not shared.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app_handle.h"
#include "support/http_client.h"
#include "support/result.h"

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

// What the text after the database waits for, and where its bytes are read (snapshot_stream.cpp).
struct SnapshotEnd;
struct SnapshotDatabaseSource;

struct StreamedSnapshot {
  std::string before_database;  // the envelope's text up to the database's base64
  std::shared_ptr<const SnapshotDatabaseSource> database;
  std::uint64_t database_bytes = 0;
  std::uint64_t secret_count = 0;  // of the sealed secrets
  std::shared_ptr<SnapshotEnd> end;
};

// Storage check, consistent view of the database (the live file pinned, or a copy taken into an
// open file and removed from the folder), settings and secrets; the first failure is the
// message. The view's integrity check and the key derivation for sealing the secrets under
// `sealing_password` have started on `app`'s blocking pool (and are waited for when the snapshot
// goes); the seal, with the hashes of the database bytes and the settings, is made by the first
// body that reaches it.
Result<StreamedSnapshot> build_streamed_snapshot(platform::AppHandle& app,
                                                 const std::filesystem::path& workspace_root,
                                                 const std::string& snapshot_name,
                                                 std::string_view sealing_password);

// The snapshot's text as a request body; it reads `snapshot`, which must outlive it.
http::BodySource snapshot_body(const StreamedSnapshot& snapshot);

// Why a body could not write the text after the database (the copy's check or the seal failed),
// once one has tried: that, rather than the request's failure, is the upload's message.
std::optional<std::string> snapshot_end_failure(const StreamedSnapshot& snapshot);

}  // namespace qv::sync
