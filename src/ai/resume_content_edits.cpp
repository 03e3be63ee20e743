/*
 * Turns stored section text into a JSON object, merges a patch object into it, or swaps text
 * inside its string values. The merge and the search both recurse through nested values. They work
 * on values in memory, so storing the result is left to the caller.
 */
#include "ai/resume_content_edits.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/json_reader.h"

namespace qv::ai {

JsonValue parse_section_content(std::string_view content_json) {
  auto parsed = parse_json_text(content_json);
  if (parsed && parsed->is_object()) return std::move(*parsed);
  return JsonValue::object();
}

// Base {"a":1,"b":{"c":2}} with patch {"b":{"c":3}} gives {"a":1,"b":{"c":3}}. A null in the patch
// is stored as null; it does not remove the member.
JsonValue deep_merge_json(JsonValue base, JsonValue patch) {
  if (!base.is_object() || !patch.is_object()) return patch;
  for (auto member = patch.begin(); member != patch.end(); ++member) {
    auto existing = base.find(member.key());
    if (existing == base.end()) {
      base[member.key()] = std::move(member.value());
    } else {
      *existing = deep_merge_json(std::move(*existing), std::move(member.value()));
    }
  }
  return base;
}

bool replace_first_in_leaf_strings(JsonValue& value, std::string_view needle,
                                   std::string_view replacement) {
  if (value.is_string()) {
    auto& text = value.get_ref<std::string&>();
    const auto at = text.find(needle);
    if (at == std::string::npos) return false;
    text.replace(at, needle.size(), replacement);
    return true;
  }
  if (value.is_array()) {
    for (JsonValue& element : value) {
      if (replace_first_in_leaf_strings(element, needle, replacement)) return true;
    }
    return false;
  }
  if (!value.is_object()) return false;
  std::vector<std::pair<std::string_view, JsonValue*>> members;
  for (auto member = value.begin(); member != value.end(); ++member) {
    members.emplace_back(member.key(), &member.value());
  }
  // The sorted list holds pointers into the object, so an edit made through them changes the
  // object itself.
  std::ranges::sort(members, {}, &std::pair<std::string_view, JsonValue*>::first);
  for (auto& [name, member] : members) {
    if (replace_first_in_leaf_strings(*member, needle, replacement)) return true;
  }
  return false;
}

}  // namespace qv::ai
