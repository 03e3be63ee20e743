// Masking inside JSON values: members whose names say they hold personal data are masked whole,
// every other string is scanned as free text. Some names (tel, address, ...) mean personal data
// only inside a contact object, so that flag passes down the tree.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "pii/pii_masking.h"
#include "pii/pii_member_kinds.h"
#include "support/ascii.h"
#include "support/json_writer.h"
#include "support/unicode_lowercase.h"
#include "support/unicode_trim.h"

namespace qv::pii {
namespace {

// A section object of the owner's personal information: its content is a contact object.
bool is_personal_info_section(const JsonValue& object) {
  for (const auto& [name, member] : object.items()) {
    if (names_section_type(name) && member == kPersonalInfoSectionType) return true;
  }
  return false;
}

JsonValue mask_pii_in_json(PiiMasker& masker, const JsonValue& value, bool contact) {
  if (value.is_string()) return mask_pii_in_text(masker, value.get_ref<const std::string&>());
  if (value.is_array()) {
    JsonValue masked = JsonValue::array();
    for (const JsonValue& element : value)
      masked.push_back(mask_pii_in_json(masker, element, contact));
    return masked;
  }
  if (!value.is_object()) return value;
  JsonValue masked = JsonValue::object();
  const bool personal = is_personal_info_section(value);
  for (const auto& [name, member] : value.items()) {
    const std::string key = normalize_pii_key(name);
    const bool member_contact =
        contact || opens_contact_object(key) || (personal && name == kSectionContentMember);
    const std::optional<std::string_view> kind = pii_member_kind(key, member_contact);
    if (kind && member.is_string() &&
        !support::trim_unicode_whitespace(member.get_ref<const std::string&>()).empty()) {
      masked[name] = pii_placeholder_for(masker, member.get_ref<const std::string&>(), *kind);
    } else if (kind && member.is_number()) {
      // A phone or card number stored as a JSON number is as personal as its text.
      masked[name] = pii_placeholder_for(masker, write_compact_json(member), *kind);
    } else {
      masked[name] = mask_pii_in_json(masker, member, member_contact);
    }
  }
  return masked;
}

}  // namespace

std::string normalize_pii_key(std::string_view name) {
  std::string kept;
  kept.reserve(name.size());
  for (const char c : name) {
    if (c != ' ' && c != '-' && c != '.' && c != '_') kept.push_back(c);
  }
  // Most names are ASCII; the full case mapping is only needed for the others.
  if (std::ranges::all_of(kept, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return ascii_lowercase(std::move(kept));
  }
  auto lowered = support::lowercase_unicode(kept);
  if (lowered) return std::move(*lowered);
  // Should the case mapper fail, the ASCII letters of the name are still matched.
  return ascii_lowercase(std::move(kept));
}

JsonValue mask_pii_json_if_enabled(PiiMasker& masker, const JsonValue& value) {
  if (!masker.enabled) return value;
  return mask_pii_in_json(masker, value, false);
}

}  // namespace qv::pii
