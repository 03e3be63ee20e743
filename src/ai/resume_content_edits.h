// The edits the resume tools make inside a section's content. Objects are walked in ascending
// byte order of their member names, whatever order the stored text had, so which occurrence a
// patch hits does not depend on how the content was last written.
#pragma once

#include <string_view>

#include "support/json_value.h"

namespace qv::ai {

// The stored content text as an object; text that is not JSON, or JSON that is not an
// object, counts as an empty object.
JsonValue parse_section_content(std::string_view content_json);

// `patch` merged into `base`: objects member by member, anything else (arrays, scalars, null)
// replaces whole.
JsonValue deep_merge_json(JsonValue base, JsonValue patch);

// Replaces the first occurrence of `needle` in the first string value that holds it (member
// names are never searched); true when something was replaced. `needle` must not be empty.
bool replace_first_in_leaf_strings(JsonValue& value, std::string_view needle,
                                   std::string_view replacement);

}  // namespace qv::ai
