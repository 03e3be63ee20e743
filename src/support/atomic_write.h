// Replaces a file so that a reader, or the file after a crash, holds either the old or the new
// bytes, never a mix. The bytes go to an exclusively created temporary file beside the target,
// are flushed to disk, and the temporary file is renamed over the target; the folder entry is
// flushed too. The new file keeps the permission bits of the regular file it replaces. Safe to
// call from several threads; the last rename wins.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "support/result.h"

namespace qv {

// Fails with the message of ensure_parent_directory unchanged, or with
// "保存本地恢复文件失败：" and the cause of the failing step; then the target is untouched
// and the temporary file is gone.
Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The same replacement without creating the folder, failing with the bare cause, for writers
// that word their failures themselves.
Status replace_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The same through a temporary file the caller named with atomic_write_temporary_path, for a
// caller that records the name before the file is made. Where no regular file is replaced the
// new one gets `mode_when_new`, else the mode the creation mask leaves.
Status replace_file_atomically_through(const std::filesystem::path& target, std::string_view bytes,
                                       const std::filesystem::path& temporary,
                                       std::optional<mode_t> mode_when_new = std::nullopt);

// The temporary file's name for `target`: its last extension replaced by a fresh UUID and
// ".tmp" (state.json -> state.UUID.tmp, a.b.json -> a.b.UUID.tmp, name -> name.UUID.tmp),
// with the stem shortened when the name would pass 255 bytes.
// The temporary file is held (abandoned_temporaries.h) from its creation to its rename.
std::filesystem::path atomic_write_temporary_path(const std::filesystem::path& target);

// Whether a file name is one atomic_write_temporary_path gives.
bool is_atomic_write_temporary(std::string_view name);

// For writers that fill a file in steps of their own and then rename it into place: the file's
// bytes, and a folder's entries (a rename or removal in it), flushed to disk. The bare cause on
// failure.
Status flush_file_to_disk(const std::filesystem::path& file);
Status flush_folder_to_disk(const std::filesystem::path& folder);

}  // namespace qv
