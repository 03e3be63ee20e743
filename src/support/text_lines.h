// Splitting text into lines at line feeds, with a carriage return before a line feed dropped, so
// files written with either line ending read alike.
#pragma once

#include <string_view>
#include <vector>

namespace qv::support {

// A final line feed gives no empty last line; empty text gives no lines.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace qv::support
