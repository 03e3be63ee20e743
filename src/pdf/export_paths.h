// The path rules every export shares: the requested path with the format's extension, a parent
// folder that exists, and the name of the written file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::pdf {

// The extension trimmed, without its leading dots and in lower case; fails with
// "invalid export extension: RAW" when that is empty or has anything but a-z and 0-9.
Result<std::string> normalize_export_extension(std::string_view raw_extension);

// The path with its last component's extension set to `extension`: kept as it is when it
// already matches in any case, replaced otherwise, added when there is none ("cv" gives
// "cv.pdf", ".profile" gives ".profile.pdf"). A path without a last component is unchanged.
std::filesystem::path with_export_extension(const std::filesystem::path& path,
                                            std::string_view extension);

// The trimmed requested path with the normalised extension. The extension is checked first;
// an empty path fails with "requested export output path must not be empty".
Result<std::filesystem::path> resolve_export_output_path(std::string_view requested_path,
                                                         std::string_view expected_extension);

// Creates the path's parent folder and its missing ancestors; a path without a parent folder
// fails with "requested export output path must include a parent directory", a relative one
// with "requested export output path must be absolute".
Status ensure_export_parent_dir(const std::filesystem::path& path);

// The written file's path as an answer names it. Paths are separated by "/" here already, so
// the native text is the display form; a backslash belongs to a name and stays.
std::string export_output_path_text(const std::filesystem::path& path);

// The last component as text (invalid UTF-8 replaced by U+FFFD); fails with
// "requested export output path must include a file name" when there is none.
Result<std::string> export_file_name(const std::filesystem::path& path);

}  // namespace qv::pdf
