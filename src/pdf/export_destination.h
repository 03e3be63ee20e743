// The file an export replaces. The new bytes are renamed over it, and a rename alone would
// replace a symbolic link with a file, give the file the mode of a fresh one and write over a
// file its owner made read-only; an export keeps all three as the user set them.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "support/result.h"

namespace qv::pdf {

struct ExportDestination {
  // The file the rename replaces: the path itself, or the file a link at it points to.
  std::filesystem::path file;
  // The permission bits of the file being replaced, or, when there is no file yet, those of a
  // new file of the user's own (user_file_mode).
  std::optional<mode_t> mode;
};

// Fails with the bare cause ("Permission denied" for a file without write permission, for its
// owner too) so that each export words it; a missing file is a target like any.
Result<ExportDestination> resolve_export_destination(const std::filesystem::path& path);

}  // namespace qv::pdf
