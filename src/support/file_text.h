// Whole-file reads of the store's JSON files. Failures carry only the cause; callers put their
// own "failed to read PATH: " in front.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>

#include "support/result.h"

namespace qv {

// The file's bytes, at most `at_most` of them: a caller with a size limit asks for one byte
// more and so learns that the file is too large without reading it whole.
Result<std::string> read_file_bytes(const std::filesystem::path& file,
                                    std::size_t at_most = std::numeric_limits<std::size_t>::max());

// Whether a file is at the path. Only a name that is not there at all makes it absent; any
// other failure (a link loop, a broken link, a folder that cannot be searched, an I/O error) is
// an error carrying its cause, so that a caller never writes a fresh file over whatever is there.
Result<bool> file_is_present(const std::filesystem::path& file);

// The file's bytes, which must be valid UTF-8 ("stream did not contain valid UTF-8").
Result<std::string> read_utf8_file(const std::filesystem::path& file);

}  // namespace qv
