// The SHA-256 digest of a file, streamed in small reads so that a large database is never held
// in memory.
#pragma once

#include <filesystem>
#include <string>

#include "support/result.h"

namespace qv::importer {

// 64 lower-case hexadecimal digits. Fails with "failed to open PATH: …" or
// "failed to read PATH: …".
Result<std::string> file_sha256_hex(const std::filesystem::path& path);

}  // namespace qv::importer
