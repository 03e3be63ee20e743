// How a path is shown to the interface and in JSON: its text with invalid UTF-8 replaced by
// U+FFFD, then every backslash turned into "/". Messages use the native text instead.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

std::string display_path(const std::filesystem::path& path);

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace qv
