// File URLs (RFC 8089) for local paths, as handed to the browser to open a document.
#pragma once

#include <filesystem>
#include <string>

#include "support/result.h"

namespace qv::pdf {

// "/tmp/a b/x.html" gives "file:///tmp/a%20b/x.html": each path component's UTF-8 bytes are
// percent-encoded when they are controls, non-ASCII or one of ` "#%<>?`{}/\`. Fails with
// "failed to convert PATH to a file URL" for a relative path or a component that is not UTF-8.
Result<std::string> file_url_from_path(const std::filesystem::path& path);

}  // namespace qv::pdf
