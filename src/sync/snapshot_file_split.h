// Reading a downloaded snapshot file without holding it in memory: one pass over the file in
// pieces, in which the database's base64 text (database.bytesBase64, by far the largest part)
// is decoded straight into a file of its own while its SHA-256 is taken, and everything else is
// kept as the envelope's JSON text with that value left empty, for the envelope reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "support/result.h"

namespace qv::sync {

struct SplitSnapshot {
  std::string envelope_text;
  // Lower-case hexadecimal SHA-256 of the decoded database bytes.
  std::string database_sha256;
  // Set when the base64 text is not canonical standard base64: decode_base64's message.
  std::optional<std::string> decode_failure;
};

// Fails only when a file cannot be read or written; text that is not JSON is left for the
// envelope reader to refuse with its own message. `database` is created or replaced and flushed
// to disk.
Result<SplitSnapshot> split_snapshot_file(const std::filesystem::path& snapshot,
                                          const std::filesystem::path& database);

}  // namespace qv::sync
