// The stored form of a section content or an analysis payload: compact JSON with the members
// of every object in ascending byte order of their keys, whatever order they arrived in, so
// equal contents are stored as equal bytes.
#pragma once

#include <string>

#include "support/json_value.h"

namespace qv::documents {

std::string canonical_content_json(const JsonValue& content);

}  // namespace qv::documents
