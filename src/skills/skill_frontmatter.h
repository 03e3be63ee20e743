// Reading the text of a package's SKILL.md: a front matter of `key: value` lines between two
// "---" lines, then the Markdown body that becomes the skill's prompt; and the slugs that name
// skills and references derived from free text.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::skills {

struct SkillFrontmatter {
  std::map<std::string, std::string> fields;
  std::string body;
};

// Text that does not open with a "---" line has no front matter: an empty map and the whole
// text as body. An opened front matter must be closed.
Result<SkillFrontmatter> parse_skill_frontmatter(std::string_view text);

// Lower-cased in full, every character that is neither a letter nor a digit turned into "-",
// runs of "-" collapsed and "-" removed from both ends; may be empty.
Result<std::string> slugify_key(std::string_view text);

// The slug of the name; when that is empty, the slug of the package file's stem; when the stem
// is not valid text either, "imported-skill".
Result<std::string> derive_imported_skill_id(std::string_view name, std::string_view package_path);

}  // namespace qv::skills
