// The career profile: the user's reusable personal record (basic details kept as opaque JSON,
// and an ordered list of modules), stored whole as one JSON text in the workspace metadata
// row. The host checks only the shape of the profile and its modules.
#pragma once

#include <string>
#include <string_view>

#include "platform/app_handle.h"
#include "storage/documents/document_inputs.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::documents {

// Compact, keys in record order, every key present; the members of `basics` and `items`
// objects in ascending byte order of their keys.
void write_json(JsonWriter& out, const CareerProfileModule& module);
void write_json(JsonWriter& out, const CareerProfile& profile);

// One profile from stored text: unknown keys dropped, a repeated known key, trailing text or
// nesting of 128 levels refused.
Result<CareerProfile> parse_career_profile(std::string_view text);
std::string serialize_career_profile(const CareerProfile& profile);

// Version 0 becomes 1; basics that are not an object become an empty object.
CareerProfile normalize_career_profile(CareerProfile profile);

// The stored profile, normalised. A stored text that is not a readable profile is an error,
// never the empty profile, so nothing built on the answer can overwrite the user's data with
// blanks.
Result<CareerProfile> get_career_profile(platform::AppHandle& app);

// Normalises and stamps the profile with the current time, replaces the stored text, and
// answers what it stored.
Result<CareerProfile> save_career_profile(const CareerProfile& profile, platform::AppHandle& app);

}  // namespace qv::documents
