// Random identifiers: version-4 UUIDs in lower-case hyphenated form (36 characters), drawn
// from the operating system's random source.
#pragma once

#include <string>

namespace qv {

std::string new_uuid_v4();

}  // namespace qv
