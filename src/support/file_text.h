// Whole-file reads of the store's JSON files. Failures carry only the cause; callers put their
// own "failed to read PATH: " in front.
#pragma once

#include <filesystem>
#include <string>

#include "support/result.h"

namespace qv {

// The file's bytes, which must be valid UTF-8 ("stream did not contain valid UTF-8").
Result<std::string> read_utf8_file(const std::filesystem::path& file);

}  // namespace qv
