// Reading a snapshot as it arrives, without holding it in memory or writing it out first: its
// text goes through one scan, in pieces of any size, in which the database's base64 text
// (database.bytesBase64, by far the largest part) is decoded straight into a file of its own
// while its SHA-256 is taken, and everything else is kept as the envelope's JSON text with that
// value left empty, for the envelope reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::sync {

// The most of a snapshot's text, besides the database, that a restore holds in memory.
inline constexpr std::size_t kMaxEnvelopeTextBytes = 32u << 20;

struct SplitSnapshot {
  std::string envelope_text;
  // Lower-case hexadecimal SHA-256 of the decoded database bytes.
  std::string database_sha256;
  // Set when the base64 text is not canonical standard base64: decode_base64's message.
  std::optional<std::string> decode_failure;
};

class SnapshotSplitter {
 public:
  // `database` is created or replaced.
  static Result<std::unique_ptr<SnapshotSplitter>> into(const std::filesystem::path& database);
  virtual ~SnapshotSplitter() = default;

  // Fails only when the database file cannot be written; text that is not JSON is left for the
  // envelope reader to refuse with its own message.
  virtual Status add(std::string_view piece) = 0;
  // Once the whole text has been added: the database file is flushed to disk.
  virtual Result<SplitSnapshot> finish() = 0;
};

}  // namespace qv::sync
