// The JSON side of the section content migrations: each takes a section's stored text and
// gives its rewritten compact text, or nothing when the content stays as it is.
#include <optional>
#include <string>

#include "storage/section_migrations.h"
#include "support/ids.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "support/text_trim.h"

namespace qv::storage {
namespace {

bool has_non_blank_text_id(const JsonValue& category) {
  const auto id = category.find("id");
  if (id == category.end() || !id->is_string()) return false;
  return !trim_unicode_whitespace(id->get_ref<const std::string&>()).empty();
}

}  // namespace

std::optional<std::string> strip_github_item_languages(std::string_view content_json) {
  auto content = parse_json_text(content_json);
  if (!content || !content->is_object()) return std::nullopt;
  const auto items = content->find("items");
  if (items == content->end() || !items->is_array()) return std::nullopt;
  bool removed = false;
  for (JsonValue& item : *items) {
    if (item.is_object() && item.erase("language") > 0) removed = true;
  }
  if (!removed) return std::nullopt;
  return write_compact_json(*content);
}

std::optional<std::string> rewrite_skills_categories(std::string_view content_json) {
  auto content = parse_json_text(content_json);
  if (!content || !content->is_object()) return std::nullopt;
  bool changed = false;

  // Only a non-empty "items" array counts; anything else leaves "items" where it is.
  std::optional<JsonValue> items;
  if (const auto found = content->find("items");
      found != content->end() && found->is_array() && !found->empty()) {
    items = *found;
  }
  if (items) {
    const auto categories = content->find("categories");
    const bool has_categories =
        categories != content->end() && categories->is_array() && !categories->empty();
    // Existing categories win over the older "items"; otherwise the items become them.
    if (!has_categories) (*content)["categories"] = std::move(*items);
    content->erase("items");
    changed = true;
  }

  if (const auto categories = content->find("categories");
      categories != content->end() && categories->is_array()) {
    for (JsonValue& category : *categories) {
      if (category.is_object() && !has_non_blank_text_id(category)) {
        category["id"] = new_uuid_v4();
        changed = true;
      }
    }
  }
  if (!changed) return std::nullopt;
  return write_compact_json(*content);
}

}  // namespace qv::storage
