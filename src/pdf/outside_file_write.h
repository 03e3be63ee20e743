// The atomic replacement of a file outside the workspace and the cache (a file the user chose):
// its temporary file lies beside it, in a folder no start looks through, so its name is recorded
// in the cache's exports folder before it is made, and a start after a kill removes it there.
#pragma once

#include <filesystem>
#include <string_view>

#include "pdf/export_destination.h"
#include "support/result.h"

namespace qv::pdf {

// Replaces `file` with `bytes` as replace_file_atomically does, holding a record in
// `exports_dir` while the temporary file may exist; a new file gets the user's mode
// (user_file_mode). The bare cause on failure.
Status replace_outside_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                                       const std::filesystem::path& exports_dir);

// Writes an export's bytes to its destination: in place where it must be, else replaced
// atomically as above. The bare cause on failure.
Status write_export_destination(const ExportDestination& destination, std::string_view bytes,
                                const std::filesystem::path& exports_dir);

}  // namespace qv::pdf
