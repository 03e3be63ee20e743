#include "sync/snapshot_file_split.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include "support/atomic_write.h"
#include "sync/base64.h"

namespace qv::sync {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPieceBytes = 1 << 16;

// Canonical standard base64 decoded in groups of four characters as they come; only the last
// group may carry padding, which the whole-text decoder's rules then check.
class StreamingBase64 {
 public:
  explicit StreamingBase64(std::ofstream& out)
      : out_(out), digest_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    failed_ = !digest_ || EVP_DigestInit_ex(digest_.get(), EVP_sha256(), nullptr) != 1;
  }

  void add(std::string_view text) {
    length_ += text.size();
    if (failed_) return;
    pending_.append(text);
    if (pending_.size() >= kPieceBytes) decode_whole_groups(false);
  }

  // The digest of the decoded bytes, or the decoder's message.
  Result<std::string> finish() {
    if (!failed_) decode_whole_groups(true);
    if (failed_ || length_ % 4 != 0) {
      return failure(fmt::format("invalid base64 text of {} characters", length_));
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    if (EVP_DigestFinal_ex(digest_.get(), digest, nullptr) != 1) {
      return failure("the database's SHA-256 could not be taken");
    }
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex, crypto_hash_sha256_BYTES * 2);
  }

 private:
  // Decodes every whole group but the last one of the pending text (the last may be padded),
  // or all of it at the end, where the last group goes through the whole-text decoder's rules.
  void decode_whole_groups(bool at_end) {
    std::size_t usable = pending_.size() / 4 * 4;
    if (!at_end && usable == pending_.size()) usable -= 4;
    if (at_end && usable != pending_.size()) {
      failed_ = true;
      return;
    }
    if (usable == 0) return;
    const std::size_t bulk = at_end ? usable - 4 : usable;
    bytes_.resize(bulk / 4 * 3);
    if (!decode_unpadded_base64_groups(std::string_view(pending_).substr(0, bulk), bytes_.data())) {
      failed_ = true;
      return;
    }
    if (at_end) {
      auto last = decode_base64(std::string_view(pending_).substr(bulk));
      if (!last) {
        failed_ = true;
        return;
      }
      bytes_.insert(bytes_.end(), last->begin(), last->end());
    }
    if (EVP_DigestUpdate(digest_.get(), bytes_.data(), bytes_.size()) != 1) {
      failed_ = true;
      return;
    }
    out_.write(reinterpret_cast<const char*>(bytes_.data()),
               static_cast<std::streamsize>(bytes_.size()));
    pending_.erase(0, usable);
  }

  std::ofstream& out_;
  // The library's digest uses the processor's SHA instructions, many times faster over a
  // database of tens of megabytes.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest_;
  std::string pending_;
  std::vector<unsigned char> bytes_;
  std::uint64_t length_ = 0;
  bool failed_ = false;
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

}  // namespace

Result<SplitSnapshot> split_snapshot_file(const fs::path& snapshot, const fs::path& database) {
  std::ifstream in(snapshot, std::ios::binary);
  if (!in) return failure("failed to read " + snapshot.native());
  std::ofstream out(database, std::ios::binary | std::ios::trunc);
  if (!out) return failure("failed to write " + database.native());
  SplitSnapshot split;
  StreamingBase64 decoder(out);
  SnapshotScanner scanner(split.envelope_text, decoder);
  std::array<char, kPieceBytes> piece;
  while (in) {
    in.read(piece.data(), piece.size());
    scanner.feed(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
  }
  if (in.bad()) return failure("failed to read " + snapshot.native());
  auto digest = decoder.finish();
  if (digest) {
    split.database_sha256 = std::move(*digest);
  } else {
    split.decode_failure = digest.error();
  }
  out.close();
  if (!out) return failure("failed to write " + database.native());
  if (auto flushed = flush_file_to_disk(database); !flushed) {
    return failure("failed to flush " + database.native() + ": " + flushed.error());
  }
  return split;
}

}  // namespace qv::sync
