#include "sync/snapshot_stream.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <mutex>
#include <vector>

#include "platform/paths.h"
#include "storage/consistent_copy.h"
#include "storage/storage_snapshot.h"
#include "storage/workspace_database_gate.h"
#include "support/clock.h"
#include "support/ids.h"
#include "support/os_error.h"
#include "support/package_info.h"
#include "sync/base64.h"
#include "sync/secret_sealing.h"
#include "sync/snapshot_envelope.h"
#include "sync/sync_messages.h"
#include "workspace/settings_store.h"

namespace qv::sync {
namespace {

namespace fs = std::filesystem;

// Whole groups of three bytes, so each piece's base64 joins the next without padding.
constexpr std::size_t kRawPiece = 3 * 64 * 1024;

// The database member comes before the settings and the secrets, so the first empty
// bytesBase64 is its own; a quote inside any value is escaped and cannot look like it.
constexpr std::string_view kDatabaseMarker = R"("bytesBase64": "")";

Result<std::size_t> read_at(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got =
        ::pread(fd, buffer + filled, size - filled, static_cast<off_t>(offset + filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      return failure(fill_message(kReadDatabaseCopyFailed, "cause", os_error_text(errno)));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

}  // namespace

// The bytes the bodies read as the database's. The share of the workspace database is held
// while the live file is read; a copy needs it only while it is made.
struct SnapshotDatabaseSource {
  storage::WorkspaceDatabaseShare share;
  std::optional<storage::PinnedDatabaseRead> pinned;
  OpenFile copy;                               // already unlinked
  storage::SqliteConnection copy_connection;  // the copy's, for its integrity check
  std::uint64_t bytes = 0;

  Result<std::size_t> read(char* buffer, std::size_t size, std::uint64_t offset) const {
    if (pinned) return storage::read_pinned_database(*pinned, buffer, size, offset);
    return read_at(copy.get(), buffer, size, offset);
  }
  sqlite3* checked_connection() const {
    return pinned ? pinned->connection.get() : copy_connection.get();
  }
};

namespace {

// The copy is taken into an open descriptor and its name removed at once: nothing of it stays
// in the workspace, whatever happens to the upload afterwards.
Status open_consistent_copy(const fs::path& workspace_root, SnapshotDatabaseSource& source) {
  const fs::path copy = workspace_root / "backups" / ("snapshot-db-" + new_uuid_v4() + ".db");
  source.copy_connection = QV_TRY(storage::create_scratch_db_copy(
      workspace_root / platform::kWorkspaceDatabaseFileName, copy));
  source.copy = OpenFile(::open(copy.c_str(), O_RDONLY | O_CLOEXEC));
  const int open_error = errno;
  std::error_code ignored;
  fs::remove(copy, ignored);
  if (source.copy.get() < 0) {
    return failure(fill_message(kOpenDatabaseCopyFailed, "cause", os_error_text(open_error)));
  }
  struct stat metadata {};
  if (::fstat(source.copy.get(), &metadata) != 0) {
    return failure(fill_message(kReadDatabaseCopyFailed, "cause", os_error_text(errno)));
  }
  source.bytes = static_cast<std::uint64_t>(metadata.st_size);
  return {};
}

// Reading the live file in place spares a write and a read of every page before the first byte
// can go: the database's first page is final only once a copy has ended.
Result<std::shared_ptr<SnapshotDatabaseSource>> open_database_source(
    const fs::path& workspace_root) {
  auto source = std::make_shared<SnapshotDatabaseSource>();
  source->share = storage::share_workspace_database();
  source->pinned =
      storage::pin_database_read(workspace_root / platform::kWorkspaceDatabaseFileName);
  if (source->pinned) {
    source->bytes = source->pinned->bytes;
    return source;
  }
  QV_TRY_STATUS(open_consistent_copy(workspace_root, *source));
  source->share.reset();
  return source;
}

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

Result<DigestContext> start_sha256() {
  DigestContext digest(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
    return failure(std::string(kHashDatabaseCopyFailed));
  }
  return digest;
}

Result<std::string> sha256_hex_of(EVP_MD_CTX* digest) {
  unsigned char bytes[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(digest, bytes, &length) != 1) {
    return failure(std::string(kHashDatabaseCopyFailed));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[bytes[i] >> 4]);
    hex.push_back(kHex[bytes[i] & 0xF]);
  }
  return hex;
}

// The envelope's text around the database's base64.
Result<std::pair<std::string, std::string>> envelope_text_around_database(
    const WebdavSnapshotEnvelope& envelope) {
  const std::string text = snapshot_envelope_to_pretty_json(envelope);
  const std::size_t at = text.find(kDatabaseMarker);
  if (at == std::string::npos) {
    return failure(std::string(kNoPlaceForDatabase));
  }
  const std::size_t split = at + kDatabaseMarker.size() - 1;
  return std::pair{text.substr(0, split), text.substr(split)};
}

}  // namespace

// Filled by the first body as it reads the database; the text after the database is written
// from it once. Bodies of one upload run one after another; the lock only keeps that sound.
struct SnapshotEnd {
  std::mutex mutex;
  WebdavSnapshotEnvelope envelope;  // the database's base64 left empty
  SecretBackupPayload payload;      // still without the database's digest
  std::shared_ptr<SealingKey> sealing;
  std::future<Status> key_derived;
  std::future<Status> copy_checked;
  DigestContext digest{nullptr, &EVP_MD_CTX_free};
  std::uint64_t hashed = 0;
  std::uint64_t database_bytes = 0;
  std::size_t after_size = 0;  // the text after the database is always this long
  std::optional<std::string> after;
  std::optional<std::string> failed;

  // No task outlives what it reads: the view of the database goes after this.
  ~SnapshotEnd() {
    if (key_derived.valid()) key_derived.wait();
    if (copy_checked.valid()) copy_checked.wait();
  }

  Status take(std::string_view bytes, std::uint64_t offset) {
    const std::lock_guard lock(mutex);
    if (offset > hashed || offset + bytes.size() <= hashed) return {};
    const std::string_view unseen = bytes.substr(hashed - offset);
    if (EVP_DigestUpdate(digest.get(), unseen.data(), unseen.size()) != 1) {
      return failure(std::string(kHashDatabaseCopyFailed));
    }
    hashed += unseen.size();
    return {};
  }

  // The text after the database, written by the first call and kept.
  Result<const std::string*> text_after_database() {
    const std::lock_guard lock(mutex);
    if (!after && !failed) {
      if (Status written = write_after(); !written) failed = written.error();
    }
    if (failed) return failure(*failed);
    return &*after;
  }

 private:
  Status write_after() {
    if (hashed != database_bytes) {
      return failure(std::string(kDatabaseCopyEndedEarly));
    }
    QV_TRY_STATUS(copy_checked.get());
    QV_TRY_STATUS(key_derived.get());
    payload.database_sha256 = QV_TRY(sha256_hex_of(digest.get()));
    envelope.encrypted_secrets = QV_TRY(seal_with_key(*sealing, payload));
    auto [before, text] = QV_TRY(envelope_text_around_database(envelope));
    // The seal's length follows from its plaintext's, whose digest is always 64 digits.
    if (text.size() != after_size) {
      return failure(std::string(kSealedPartChangedLength));
    }
    after = std::move(text);
    return {};
  }
};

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
  // The storage check and the view of the database are taken on the blocking pool while the
  // settings and the secrets are read; their failure comes first, as when they came first.
  using Source = std::shared_ptr<const SnapshotDatabaseSource>;
  std::future<Result<Source>> view =
      app.runtime.start_blocking([&app, workspace_root]() -> Result<Source> {
        QV_TRY(storage::get_storage_snapshot(app));
        return open_database_source(workspace_root);
      });
  auto end = std::make_shared<SnapshotEnd>();
  StreamedSnapshot snapshot;
  const Status written = [&]() -> Status {
    end->sealing = std::make_shared<SealingKey>();
    QV_TRY_STATUS(draw_sealing_salt_and_nonce(*end->sealing));
    // Argon2id takes a while: it runs while the database is looked at and the first body sent.
    end->key_derived = app.runtime.start_blocking(
        [sealing = end->sealing, password = std::string(sealing_password)]() mutable {
          Status derived = derive_snapshot_key(password, sealing->salt, sealing->key);
          sodium_memzero(password.data(), password.size());
          return derived;
        });
    end->digest = QV_TRY(start_sha256());

    auto settings = QV_TRY(workspace::load_workspace_settings(workspace_root));
    end->payload.secrets = QV_TRY(collect_secret_backup(workspace_root));
    end->payload.settings_sha256 = sha256_hex(settings_digest_text(settings));
    snapshot.secret_count = end->payload.secrets.size();
    const std::int64_t now = QV_TRY(now_epoch_ms());

    WebdavSnapshotEnvelope& envelope = end->envelope;
    envelope.schema_version = 1;
    envelope.app_version = support::version_text(support::package_info().version);
    envelope.created_at_epoch_ms = static_cast<std::uint64_t>(now);
    envelope.snapshot_name = snapshot_name;
    envelope.database = SnapshotDatabase{std::string(kSnapshotDatabaseFileName),
                                         std::string(kSnapshotDatabaseEncoding), ""};
    envelope.workspace_settings = std::move(settings);
    // The length of the body is needed before the database is read: a stand-in as long as the
    // real seal, whose digest will be 64 hexadecimal digits too.
    SecretBackupPayload measured = end->payload;
    measured.database_sha256 = std::string(64, '0');
    envelope.encrypted_secrets = stand_in_seal(*end->sealing, measured);
    auto [before, after] = QV_TRY(envelope_text_around_database(envelope));
    snapshot.before_database = std::move(before);
    end->after_size = after.size();
    return {};
  }();
  Result<Source> source = view.get();
  if (!source) return failure(source.error());
  QV_TRY_STATUS(written);

  snapshot.database_bytes = (*source)->bytes;
  end->database_bytes = (*source)->bytes;
  end->copy_checked = app.runtime.start_blocking([source = *source] {
    return storage::check_db_copy_integrity(source->checked_connection());
  });
  snapshot.database = std::move(*source);
  snapshot.end = std::move(end);
  return snapshot;
}

namespace {

// Where the body stands: in the text before the base64, in the base64, or after it.
struct BodyCursor {
  const StreamedSnapshot* snapshot = nullptr;
  std::uint64_t sent = 0;      // of the whole body
  std::uint64_t raw_read = 0;  // database bytes turned into base64 so far
  std::size_t encoded_size = 0;  // of the piece in `encoded`
  std::size_t encoded_given = 0;
  std::vector<char> raw = std::vector<char>(kRawPiece);
  std::vector<char> encoded = std::vector<char>(kRawPiece / 3 * 4);

  Result<std::size_t> read(char* buffer, std::size_t capacity) {
    const std::string& before = snapshot->before_database;
    const std::uint64_t base64_size = (snapshot->database_bytes + 2) / 3 * 4;
    std::size_t filled = 0;
    while (filled < capacity) {
      if (sent < before.size()) {
        const std::size_t n = std::min<std::size_t>(capacity - filled, before.size() - sent);
        std::copy_n(before.data() + sent, n, buffer + filled);
        filled += n;
        sent += n;
      } else if (sent < before.size() + base64_size) {
        if (encoded_given == encoded_size) {
          const std::size_t got =
              QV_TRY(snapshot->database->read(raw.data(), raw.size(), raw_read));
          if (got == 0) return failure(std::string(kDatabaseCopyEndedEarly));
          const std::string_view piece(raw.data(), got);
          QV_TRY_STATUS(snapshot->end->take(piece, raw_read));
          raw_read += got;
          encode_base64_bulk(piece, encoded.data());
          encoded_size = (got + 2) / 3 * 4;
          encoded_given = 0;
        }
        const std::size_t n = std::min(capacity - filled, encoded_size - encoded_given);
        std::copy_n(encoded.data() + encoded_given, n, buffer + filled);
        encoded_given += n;
        filled += n;
        sent += n;
      } else {
        const std::string& after = *QV_TRY(snapshot->end->text_after_database());
        const std::uint64_t into = sent - before.size() - base64_size;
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

http::BodySource snapshot_body(const StreamedSnapshot& snapshot) {
  auto cursor = std::make_shared<BodyCursor>();
  cursor->snapshot = &snapshot;
  http::BodySource source;
  source.size = snapshot.before_database.size() + (snapshot.database_bytes + 2) / 3 * 4 +
                snapshot.end->after_size;
  source.read = [cursor](char* buffer, std::size_t capacity) {
    return cursor->read(buffer, capacity);
  };
  source.rewind = [cursor] {
    cursor->sent = 0;
    cursor->raw_read = 0;
    cursor->encoded_size = 0;
    cursor->encoded_given = 0;
    return Status{};
  };
  return source;
}

std::optional<std::string> snapshot_end_failure(const StreamedSnapshot& snapshot) {
  const std::lock_guard lock(snapshot.end->mutex);
  return snapshot.end->failed;
}

}  // namespace qv::sync
