// Reads of the workspace's and the user's files. Every read opens the file without waiting
// (a FIFO, a device or a folder at the path never blocks the caller), reads only a regular
// file, and reads at most a cap. Failures carry only the cause; callers put their own
// "failed to read PATH: " in front.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/file_messages.h"
#include "support/result.h"

namespace qv {

// The most any whole-file read takes by default: far above every file the workspace keeps.
inline constexpr std::size_t kFileReadCap = 64u * 1024 * 1024;

// The cause given for something at the path that is neither a regular file nor a folder (a
// folder's is the system's "Is a directory"). The list's message, for callers that want a C
// string.
inline constexpr const char* kNotARegularFile = kNotRegularFileCause.data();

// The file's bytes, at most `at_most` of them: a caller with a size limit asks for one byte
// more and so learns that the file is too large without reading it whole. Only a regular file
// is read (a link is followed); anything else fails, a FIFO or a device with kNotARegularFile.
Result<std::string> read_file_bytes(const std::filesystem::path& file,
                                    std::size_t at_most = kFileReadCap + 1);

// A descriptor of the regular file at the path, opened for reading as read_file_bytes opens it,
// for readers that go through a large file in steps; the caller closes it.
Result<int> open_regular_file(const std::filesystem::path& file);

// Whether a file is at the path. Only a name that is not there at all makes it absent; any
// other failure (a link loop, a broken link, a folder that cannot be searched, an I/O error) is
// an error carrying its cause, so that a caller never writes a fresh file over whatever is there.
Result<bool> file_is_present(const std::filesystem::path& file);

// For a file that others open themselves (the database): absent, or a regular file (a link to
// one counts). Anything else at the path fails like read_file_bytes or with the lookup's cause.
Status require_regular_file_or_absent(const std::filesystem::path& file);

// The file's bytes, which must be valid UTF-8 ("stream did not contain valid UTF-8") and no
// more than kFileReadCap of them.
Result<std::string> read_utf8_file(const std::filesystem::path& file);

}  // namespace qv
