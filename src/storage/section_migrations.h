// The content migrations of resume sections, each due below one stored schema version. Each
// gives the same result when run again on its own output, and leaves section content that is
// not valid JSON byte for byte as it was.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::storage {

// Below version 4: github sections lose the "language" key of every object in "items".
Status migrate_github_sections(sqlite3* connection);

// Below version 5: the section types "personalInfo" and "workExperience" get their snake_case
// names.
Status rename_legacy_section_types(sqlite3* connection);

// Below version 7: skills sections keep their groups under "categories" (taken over from
// "items" when there are no categories), each group with a non-blank text "id".
Status migrate_skills_sections(sqlite3* connection);

// The rewrites of one section's content: the new compact JSON text (keys in ascending byte
// order), or nothing when the content stays as it is (also when it is not valid JSON).
std::optional<std::string> strip_github_item_languages(std::string_view content_json);
std::optional<std::string> rewrite_skills_categories(std::string_view content_json);

}  // namespace qv::storage
