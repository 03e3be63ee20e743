/*
 * Splits a SKILL.md text into a field map and a body in one pass over its lines, and reduces free
 * text to slugs. The field reader is a small line parser, not a YAML one: it knows keys, one pair
 * of quotes, comments and indented continuation lines. Slugs are built code point by code point
 * from lower-cased text, and the id for an import falls through its sources until one can be used.
 */
#include "skills/skill_frontmatter.h"

#include <unicode/uchar.h>

#include <filesystem>
#include <vector>

#include "skills/skill_messages.h"
#include "support/text_lines.h"
#include "support/unicode_lowercase.h"
#include "support/unicode_trim.h"
#include "support/utf8.h"

namespace qv::skills {
namespace {

using support::split_lines;
using support::trim_unicode_whitespace;

// Strips one matching pair of quotes and leaves escapes inside as they are. The size test keeps a
// lone quote from counting as both ends.
std::string_view unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool is_letter_or_digit(char32_t code_point) {
  const UChar32 c = static_cast<UChar32>(code_point);
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  const std::int8_t type = u_charType(c);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

}  // namespace

Result<SkillFrontmatter> parse_skill_frontmatter(std::string_view text) {
  SkillFrontmatter parsed;
  const std::vector<std::string_view> lines = split_lines(text);
  if (lines.empty()) return parsed;
  if (trim_unicode_whitespace(lines.front()) != "---") {
    parsed.body = std::string(text);
    return parsed;
  }
  std::size_t closing = 0;
  // The value that indented lines extend. Inserting into a std::map moves no element, so the
  // pointer stays valid.
  std::string* current = nullptr;
  for (std::size_t index = 1; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    const std::string_view trimmed = trim_unicode_whitespace(line);
    if (trimmed == "---") {
      closing = index;
      break;
    }
    if (line.starts_with(' ') || line.starts_with('\t')) {
      if (current != nullptr && !trimmed.empty()) {
        current->push_back('\n');
        current->append(trimmed);
      }
      continue;
    }
    if (trimmed.empty()) continue;
    const std::size_t colon = trimmed.find(':');
    const std::string_view key =
        colon == std::string_view::npos ? std::string_view()
                                        : trim_unicode_whitespace(trimmed.substr(0, colon));
    // Clearing the pointer drops indented lines below a comment or keyless line instead of joining
    // them to an earlier field.
    if (trimmed.starts_with('#') || key.empty()) {
      current = nullptr;
      continue;
    }
    const std::string_view value = unquoted(trim_unicode_whitespace(trimmed.substr(colon + 1)));
    current = &(parsed.fields[std::string(key)] = std::string(value));
  }
  if (closing == 0) return failure(std::string(kFrontmatterNotClosed));

  std::string body;
  for (std::size_t index = closing + 1; index < lines.size(); ++index) {
    if (index > closing + 1) body.push_back('\n');
    body.append(lines[index]);
  }
  // A body of nothing but newlines gives npos here, which the minimum turns into an empty body.
  parsed.body = body.substr(std::min(body.find_first_not_of('\n'), body.size()));
  return parsed;
}

Result<std::string> slugify_key(std::string_view text) {
  const std::string lowered = QV_TRY(support::lowercase_unicode(text));
  std::string slug;
  for (std::size_t at = 0; at < lowered.size();) {
    char32_t code_point = 0;
    const std::size_t length = support::decode_utf8_at(lowered, at, code_point);
    if (length > 0 && is_letter_or_digit(code_point)) {
      slug.append(lowered, at, length);
    } else if (!slug.ends_with('-')) {
      slug.push_back('-');
    }
    // A byte that decodes to nothing counts as a separator and is stepped over singly, so the loop
    // always ends.
    at += length > 0 ? length : 1;
  }
  const std::size_t first = slug.find_first_not_of('-');
  if (first == std::string::npos) return std::string();
  return slug.substr(first, slug.find_last_not_of('-') - first + 1);
}

Result<std::string> derive_imported_skill_id(std::string_view name,
                                             std::string_view package_path) {
  std::string from_name = QV_TRY(slugify_key(name));
  if (!from_name.empty()) return from_name;
  const std::string stem = std::filesystem::path(package_path).stem().string();
  if (!stem.empty() && support::is_valid_utf8(stem)) return slugify_key(stem);
  return std::string("imported-skill");
}

}  // namespace qv::skills
