#include "sync/snapshot_stream.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "storage/consistent_copy.h"
#include "storage/storage_snapshot.h"
#include "storage/workspace_database_gate.h"
#include "support/clock.h"
#include "support/ids.h"
#include "support/os_error.h"
#include "support/package_info.h"
#include "support/records/record_writer.h"
#include "sync/base64.h"
#include "sync/snapshot_envelope.h"
#include "platform/paths.h"
#include "workspace/settings_store.h"

namespace qv::sync {
namespace {

namespace fs = std::filesystem;

// Whole groups of three bytes, so each piece's base64 joins the next without padding.
constexpr std::size_t kRawPiece = 3 * 64 * 1024;

Result<std::size_t> read_at(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got =
        ::pread(fd, buffer + filled, size - filled, static_cast<off_t>(offset + filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return failure("failed to read the snapshot's database copy: " + os_error_text(errno));
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

// The copy is taken into an open descriptor and its name removed at once: nothing of it stays
// in the workspace, whatever happens to the upload afterwards.
Result<OpenFile> open_consistent_copy(const fs::path& workspace_root) {
  const fs::path copy = workspace_root / "backups" / ("snapshot-db-" + new_uuid_v4() + ".db");
  const storage::WorkspaceDatabaseShare share = storage::share_workspace_database();
  QV_TRY_STATUS(storage::create_consistent_db_snapshot(
      workspace_root / platform::kWorkspaceDatabaseFileName, copy));
  OpenFile opened(::open(copy.c_str(), O_RDONLY | O_CLOEXEC));
  const int open_error = errno;
  std::error_code ignored;
  fs::remove(copy, ignored);
  if (opened.get() < 0) {
    return failure("failed to open the snapshot's database copy: " + os_error_text(open_error));
  }
  return opened;
}

Result<std::string> sha256_of_file(int fd, std::uint64_t& size) {
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(),
                                                                       &EVP_MD_CTX_free);
  if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
    return failure(std::string("failed to hash the snapshot's database copy"));
  }
  std::vector<char> buffer(kRawPiece);
  size = 0;
  for (;;) {
    const std::size_t got = QV_TRY(read_at(fd, buffer.data(), buffer.size(), size));
    if (got == 0) break;
    if (EVP_DigestUpdate(digest.get(), buffer.data(), got) != 1) {
      return failure(std::string("failed to hash the snapshot's database copy"));
    }
    size += got;
  }
  unsigned char bytes[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(digest.get(), bytes, &length) != 1) {
    return failure(std::string("failed to hash the snapshot's database copy"));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[bytes[i] >> 4]);
    hex.push_back(kHex[bytes[i] & 0xF]);
  }
  return hex;
}

// Where the body stands: in the text before the base64, in the base64, or after it.
struct BodyCursor {
  const StreamedSnapshot* snapshot = nullptr;
  std::uint64_t sent = 0;      // of the whole body
  std::uint64_t raw_read = 0;  // database bytes turned into base64 so far
  std::string encoded;         // base64 made but not yet given
  std::size_t encoded_given = 0;
  std::vector<char> raw = std::vector<char>(kRawPiece);

  Result<std::size_t> read(char* buffer, std::size_t capacity) {
    const std::string& before = snapshot->before_database;
    const std::string& after = snapshot->after_database;
    const std::uint64_t encoded_size = (snapshot->database_bytes + 2) / 3 * 4;
    std::size_t filled = 0;
    while (filled < capacity) {
      if (sent < before.size()) {
        const std::size_t n = std::min<std::size_t>(capacity - filled, before.size() - sent);
        std::copy_n(before.data() + sent, n, buffer + filled);
        filled += n;
        sent += n;
      } else if (sent < before.size() + encoded_size) {
        if (encoded_given == encoded.size()) {
          const std::size_t got =
              QV_TRY(read_at(snapshot->database.get(), raw.data(), raw.size(), raw_read));
          if (got == 0) return failure(std::string("the snapshot's database copy ended early"));
          raw_read += got;
          encoded = encode_base64(std::string_view(raw.data(), got));
          encoded_given = 0;
        }
        const std::size_t n = std::min(capacity - filled, encoded.size() - encoded_given);
        std::copy_n(encoded.data() + encoded_given, n, buffer + filled);
        encoded_given += n;
        filled += n;
        sent += n;
      } else {
        const std::uint64_t into = sent - before.size() - encoded_size;
        if (into >= after.size()) break;
        const std::size_t n = std::min<std::size_t>(capacity - filled, after.size() - into);
        std::copy_n(after.data() + into, n, buffer + filled);
        filled += n;
        sent += n;
      }
    }
    return filled;
  }
};

}  // namespace

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Result<StreamedSnapshot> build_streamed_snapshot(platform::AppHandle& app,
                                                 const fs::path& workspace_root,
                                                 const std::string& snapshot_name,
                                                 std::string_view sealing_password) {
  QV_TRY(storage::get_storage_snapshot(app));
  StreamedSnapshot snapshot;
  snapshot.database = QV_TRY(open_consistent_copy(workspace_root));
  SecretBackupPayload payload;
  payload.database_sha256 =
      QV_TRY(sha256_of_file(snapshot.database.get(), snapshot.database_bytes));
  auto settings = QV_TRY(workspace::load_workspace_settings(workspace_root));
  payload.secrets = QV_TRY(collect_secret_backup(workspace_root));
  payload.settings_sha256 = sha256_hex(settings_digest_text(settings));
  snapshot.sealed = QV_TRY(seal_secret_backup(sealing_password, payload));
  const std::int64_t now = QV_TRY(now_epoch_ms());

  WebdavSnapshotEnvelope envelope;
  envelope.schema_version = 1;
  envelope.app_version = support::version_text(support::package_info().version);
  envelope.created_at_epoch_ms = static_cast<std::uint64_t>(now);
  envelope.snapshot_name = snapshot_name;
  envelope.database = SnapshotDatabase{std::string(kSnapshotDatabaseFileName),
                                       std::string(kSnapshotDatabaseEncoding), ""};
  envelope.workspace_settings = std::move(settings);
  envelope.encrypted_secrets = snapshot.sealed;
  const std::string text = snapshot_envelope_to_pretty_json(envelope);
  // The database member comes before the settings and the secrets, so the first empty
  // bytesBase64 is its own; a quote inside any value is escaped and cannot look like it.
  constexpr std::string_view marker = R"("bytesBase64": "")";
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) {
    return failure(std::string("failed to write the snapshot: no place for the database"));
  }
  snapshot.before_database = text.substr(0, at + marker.size() - 1);
  snapshot.after_database = text.substr(at + marker.size() - 1);
  return snapshot;
}

http::BodySource snapshot_body(const StreamedSnapshot& snapshot) {
  auto cursor = std::make_shared<BodyCursor>();
  cursor->snapshot = &snapshot;
  http::BodySource source;
  source.size = snapshot.before_database.size() + (snapshot.database_bytes + 2) / 3 * 4 +
                snapshot.after_database.size();
  source.read = [cursor](char* buffer, std::size_t capacity) {
    return cursor->read(buffer, capacity);
  };
  source.rewind = [cursor] {
    const StreamedSnapshot* of = cursor->snapshot;
    *cursor = BodyCursor{};
    cursor->snapshot = of;
    return Status{};
  };
  return source;
}

}  // namespace qv::sync
