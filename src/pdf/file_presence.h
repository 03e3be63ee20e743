// Whether something is at a path: its metadata can be read (a folder counts, so does the
// target of a link; a dangling link does not).
#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace qv::pdf {

inline bool entry_exists(const std::filesystem::path& path) {
  struct stat metadata {};
  return !path.empty() && ::stat(path.c_str(), &metadata) == 0;
}

}  // namespace qv::pdf
