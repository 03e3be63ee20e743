// The file an export replaces, and the one rule every export command applies to it. The new
// bytes are renamed over the file, and a rename alone would replace a symbolic link with a
// file, give the file the mode of a fresh one, write over a file its owner made read-only and
// put a file in the place of a FIFO, a socket or a device node; an export keeps each of them
// as the user or the system set it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "support/result.h"

namespace qv::pdf {

struct ExportDestination {
  // The file the rename replaces: the path itself, or the file a link at it points to (the
  // file a dangling link names, which the export creates).
  std::filesystem::path file;
  // The permission bits of the file being replaced, or, when there is no file yet, those of a
  // new file of the user's own (user_file_mode).
  std::optional<mode_t> mode;
  // A file the user may write in a folder they may not: no file can be made beside it, so it
  // is written in place, which a failure part way leaves partial.
  bool in_place = false;
};

// The target is absent or a regular file, directly or through links. Fails with the bare cause
// so that each export words it: "Is a directory" for a folder, "not a regular file" for a FIFO,
// a socket or a device node, "Permission denied" for a file without write permission (for its
// owner too).
Result<ExportDestination> resolve_export_destination(const std::filesystem::path& path);

}  // namespace qv::pdf
