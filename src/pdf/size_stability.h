// SizeStability: decides from repeated size readings of a file being written that the writer
// is done: the same non-zero size on four readings in a row. Missing files and empty readings
// neither advance nor reset the count, since a browser may truncate before it writes.
#pragma once

#include <cstdint>
#include <filesystem>

namespace qv::pdf {

inline constexpr int kStablePolls = 4;

struct SizeStability {
  std::uint64_t reference = 0;
  int equal_readings = 0;

  // Feeds one reading (0 for a missing or unreadable file); true once the size is stable.
  bool observe(std::uint64_t size) {
    if (size == 0) {
      return false;
    }
    if (size == reference) {
      ++equal_readings;
    } else {
      reference = size;
      equal_readings = 0;
    }
    return equal_readings >= kStablePolls - 1;
  }
};

// The size of the file at the path, or 0 when it is missing or cannot be read.
inline std::uint64_t file_size_or_zero(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace qv::pdf
