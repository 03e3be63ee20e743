// Plain file writes, in place: create or truncate, then write everything. Unlike an atomic
// replace, a failure part way leaves a partial file, which is what exports are specified to do.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "support/result.h"

namespace qv::pdf {

// Fails with the operating system's error text alone; callers add what and where.
Status write_file_in_place(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace qv::pdf
