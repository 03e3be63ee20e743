#include "sync/snapshot_file_split.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "support/os_error.h"
#include "sync/base64.h"
#include "sync/sync_messages.h"

namespace qv::sync {
namespace {

namespace fs = std::filesystem;

// A failure of the staged file's own writing, with the system's reason.
std::string staged_file_failure(std::string_view message, const fs::path& path, int error) {
  return fill_message(message, {{"path", path.native()}, {"cause", os_error_text(error)}});
}

// Decoded bytes are gathered to this size before they are hashed and written.
constexpr std::size_t kOutputBytes = 1 << 20;
// The kernel is asked to start writing the file out every so many bytes, so that the flush at
// the end waits for little more than the last of them instead of the whole database.
constexpr std::uint64_t kWritebackBytes = 8 << 20;

// The staged database as it is written, and the failure that stopped the writing.
class StagedFile {
 public:
  StagedFile(fs::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  Status write(const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
      const ssize_t count = ::write(fd_, bytes, size);
      if (count < 0) {
        if (errno == EINTR) continue;
        return failure(staged_file_failure(kWriteFileFailed, path_, errno));
      }
      bytes += count;
      size -= static_cast<std::size_t>(count);
      written_ += static_cast<std::uint64_t>(count);
    }
    if (written_ - writeback_from_ >= kWritebackBytes) {
      // Only a head start: where the file system cannot begin early, the flush does it all.
      ::sync_file_range(fd_, static_cast<off_t>(writeback_from_),
                        static_cast<off_t>(written_ - writeback_from_), SYNC_FILE_RANGE_WRITE);
      writeback_from_ = written_;
    }
    return {};
  }

  Status flush_and_close() {
    if (::fsync(fd_) != 0) return failure(staged_file_failure(kFlushFileFailed, path_, errno));
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return failure(staged_file_failure(kWriteFileFailed, path_, errno));
    return {};
  }

 private:
  fs::path path_;
  int fd_;
  std::uint64_t written_ = 0;
  std::uint64_t writeback_from_ = 0;
};

// Canonical standard base64 decoded in groups of four characters as they come, straight from
// the text handed in; only the last group may carry padding, so the last whole group waits for
// what follows it and, at the end, goes through the whole-text decoder's rules. Text that does
// not decode only marks the decoder failed: the scan goes on so that the envelope is whole.
class StreamingBase64 {
 public:
  explicit StreamingBase64(StagedFile& out)
      : out_(out), digest_(EVP_MD_CTX_new(), &EVP_MD_CTX_free), bytes_(kOutputBytes) {
    failed_ = !digest_ || EVP_DigestInit_ex(digest_.get(), EVP_sha256(), nullptr) != 1;
  }

  void add(std::string_view text) {
    length_ += text.size();
    if (failed_ || write_failure_) return;
    if (!held_.empty()) {
      const std::size_t top_up = std::min(text.size(), (4 - held_.size() % 4) % 4);
      held_.append(text.substr(0, top_up));
      text.remove_prefix(top_up);
      if (held_.size() % 4 != 0 || text.empty()) return;
      decode_groups(held_);
      held_.clear();
    }
    std::size_t whole = text.size() / 4 * 4;
    if (whole == text.size() && whole > 0) whole -= 4;
    decode_groups(text.substr(0, whole));
    held_.assign(text.substr(whole));
  }

  // The digest of the decoded bytes, or the decoder's message, into `split`; the failure is a
  // write's.
  Status finish(SplitSnapshot& split) {
    if (!failed_ && !write_failure_ && !held_.empty()) add_last_group();
    if (!failed_) emit();
    if (write_failure_) return failure(*write_failure_);
    if (failed_ || length_ % 4 != 0) {
      split.decode_failure = fill_message(kInvalidBase64, "length", std::to_string(length_));
      return {};
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    if (EVP_DigestFinal_ex(digest_.get(), digest, nullptr) != 1) {
      return failure(std::string(kDatabaseDigestFailed));
    }
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    split.database_sha256.assign(hex, crypto_hash_sha256_BYTES * 2);
    return {};
  }

  const std::optional<std::string>& write_failure() const { return write_failure_; }

 private:
  // Whole groups without padding, none of them the last of the text.
  void decode_groups(std::string_view groups) {
    while (!groups.empty() && !failed_ && !write_failure_) {
      const std::size_t take = std::min(groups.size(), (bytes_.size() - filled_) / 3 * 4);
      if (!decode_unpadded_base64_groups(groups.substr(0, take), bytes_.data() + filled_)) {
        failed_ = true;
        return;
      }
      filled_ += take / 4 * 3;
      groups.remove_prefix(take);
      if (bytes_.size() - filled_ < 3) emit();
    }
  }

  void add_last_group() {
    if (held_.size() % 4 != 0) {
      failed_ = true;
      return;
    }
    const auto last = decode_base64(held_);
    if (!last) {
      failed_ = true;
      return;
    }
    if (bytes_.size() - filled_ < last->size()) emit();
    std::memcpy(bytes_.data() + filled_, last->data(), last->size());
    filled_ += last->size();
  }

  void emit() {
    if (filled_ == 0 || write_failure_) return;
    if (EVP_DigestUpdate(digest_.get(), bytes_.data(), filled_) != 1) failed_ = true;
    if (Status written = out_.write(bytes_.data(), filled_); !written) {
      write_failure_ = written.error();
    }
    filled_ = 0;
  }

  StagedFile& out_;
  // The library's digest uses the processor's SHA instructions, many times faster over a
  // database of tens of megabytes.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest_;
  // Fewer than four characters not yet decoded, or the last whole group so far.
  std::string held_;
  std::vector<unsigned char> bytes_;
  std::size_t filled_ = 0;
  std::uint64_t length_ = 0;
  bool failed_ = false;
  std::optional<std::string> write_failure_;
};

// Where the scan stands in the JSON structure: one frame per open object or array, with the
// last key read in an object.
struct Frame {
  bool object = false;
  bool expecting_key = false;
  std::string key;
};

// Two scans of the library's search rather than find_first_of, which looks each character up in
// the set with a call of its own: the database's text is tens of megabytes of neither.
std::size_t next_quote_or_backslash(std::string_view piece, std::size_t at) {
  const char* from = piece.data() + at;
  const std::size_t left = piece.size() - at;
  const void* quote = std::memchr(from, '"', left);
  const std::size_t before_quote =
      quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - from) : left;
  const void* backslash = std::memchr(from, '\\', before_quote);
  return at + (backslash ? static_cast<std::size_t>(static_cast<const char*>(backslash) - from)
                         : before_quote);
}

class SnapshotScanner {
 public:
  SnapshotScanner(std::string& rest, StreamingBase64& database) : rest_(rest), database_(database) {}

  // A piece of the file; the database's text goes to the decoder a run at a time.
  void feed(std::string_view piece) {
    std::size_t at = 0;
    while (at < piece.size()) {
      if (in_database_ && !escaped_) {
        const std::size_t stop = next_quote_or_backslash(piece, at);
        database_.add(piece.substr(at, stop - at));
        at = stop;
        if (at == piece.size()) break;
      }
      feed(piece[at++]);
    }
  }

  void feed(char c) {
    if (in_database_) return feed_database(c);
    if (in_string_) return feed_string(c);
    rest_.push_back(c);
    switch (c) {
      case '"':
        in_string_ = true;
        reading_key_ = !frames_.empty() && frames_.back().object && frames_.back().expecting_key;
        key_.clear();
        // The database's text is decoded, not kept: the envelope sees an empty value.
        if (!reading_key_ && at_database_value() && !database_seen_) {
          in_database_ = true;
          database_seen_ = true;
          in_string_ = false;
        }
        break;
      case '{':
        frames_.push_back({true, true, {}});
        break;
      case '[':
        frames_.push_back({false, false, {}});
        break;
      case '}':
      case ']':
        if (!frames_.empty()) frames_.pop_back();
        break;
      case ',':
        if (!frames_.empty() && frames_.back().object) frames_.back().expecting_key = true;
        break;
      case ':':
        if (!frames_.empty() && frames_.back().object) frames_.back().expecting_key = false;
        break;
      default:
        break;
    }
  }

  bool database_seen() const { return database_seen_; }

 private:
  bool at_database_value() const {
    return frames_.size() == 2 && frames_[0].object && frames_[0].key == "database" &&
           frames_[1].object && frames_[1].key == "bytesBase64" && !frames_[1].expecting_key;
  }

  void feed_string(char c) {
    rest_.push_back(c);
    if (escaped_) {
      escaped_ = false;
      if (reading_key_) key_.push_back(c);
      return;
    }
    if (c == '\\') {
      escaped_ = true;
      if (reading_key_) key_.push_back(c);
      return;
    }
    if (c == '"') {
      in_string_ = false;
      if (reading_key_) frames_.back().key = key_;
      return;
    }
    if (reading_key_) key_.push_back(c);
  }

  void feed_database(char c) {
    if (escaped_) {
      escaped_ = false;
      // "\/" is a slash in JSON; any other escape cannot be part of base64 text.
      database_.add(c == '/' ? "/" : "!");
      return;
    }
    if (c == '\\') {
      escaped_ = true;
      return;
    }
    if (c == '"') {
      in_database_ = false;
      rest_.push_back('"');
      return;
    }
    database_.add(std::string_view(&c, 1));
  }

  std::string& rest_;
  StreamingBase64& database_;
  std::vector<Frame> frames_;
  std::string key_;
  bool in_string_ = false;
  bool reading_key_ = false;
  bool escaped_ = false;
  bool in_database_ = false;
  bool database_seen_ = false;
};

class DecodingSplitter final : public SnapshotSplitter {
 public:
  DecodingSplitter(fs::path path, int fd) : file_(std::move(path), fd) {}

  Status add(std::string_view piece) override {
    scanner_.feed(piece);
    if (const auto& failed = decoder_.write_failure()) return failure(*failed);
    // Only the database streams to disk; the rest is held in memory, so a server that sends an
    // endless settings or secrets member is stopped here rather than by the whole file's cap.
    if (split_.envelope_text.size() > kMaxEnvelopeTextBytes) {
      return failure(
          fill_message(kEnvelopeTooLarge, "limit", std::to_string(kMaxEnvelopeTextBytes)));
    }
    return {};
  }

  Result<SplitSnapshot> finish() override {
    QV_TRY_STATUS(decoder_.finish(split_));
    QV_TRY_STATUS(file_.flush_and_close());
    return std::move(split_);
  }

 private:
  StagedFile file_;
  SplitSnapshot split_;
  StreamingBase64 decoder_{file_};
  SnapshotScanner scanner_{split_.envelope_text, decoder_};
};

}  // namespace

Result<std::unique_ptr<SnapshotSplitter>> SnapshotSplitter::into(const fs::path& database) {
  const int fd = ::open(database.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return failure(staged_file_failure(kWriteFileFailed, database, errno));
  return std::unique_ptr<SnapshotSplitter>(std::make_unique<DecodingSplitter>(database, fd));
}

}  // namespace qv::sync
