// Masking inside JSON values: members whose names say they hold personal data are masked whole,
// every other string is scanned as free text. Some names (tel, address, ...) mean personal data
// only inside a contact or personal-information object, so that flag passes down the tree.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "pii/pii_masking.h"
#include "support/json_writer.h"
#include "support/unicode_lowercase.h"
#include "support/unicode_trim.h"

namespace qv::pii {
namespace {

struct NamedKind {
  std::string_view name;
  std::string_view kind;
};

constexpr std::array<NamedKind, 21> kKindEverywhere = {{
    {"phone", "phone"},        {"mobile", "phone"},     {"phonenumber", "phone"},
    {"mobilenumber", "phone"}, {"email", "email"},      {"emailaddress", "email"},
    {"idcard", "id"},          {"idnumber", "id"},      {"idcardno", "id"},
    {"passport", "id"},        {"passportno", "id"},    {"identitycard", "id"},
    {"bankcard", "bank"},      {"bankcardno", "bank"},  {"cardnumber", "bank"},
    {"bankaccount", "bank"},   {"qq", "contact"},       {"wechat", "contact"},
    {"weixin", "contact"},     {"wechatid", "contact"}, {"weixinid", "contact"},
}};

constexpr std::array<NamedKind, 10> kKindInContact = {{
    {"tel", "phone"},
    {"contel", "phone"},
    {"hometel", "phone"},
    {"telephone", "phone"},
    {"homephone", "phone"},
    {"address", "address"},
    {"residence", "address"},
    {"homeaddress", "address"},
    {"currentaddress", "address"},
    {"contactaddress", "address"},
}};

constexpr std::array<std::string_view, 4> kOwnerPrefixes = {"personal", "user", "own", "candidate"};
constexpr std::array<std::string_view, 4> kContactObjects = {"contact", "personal", "contactinfo",
                                                             "personalinfo"};

template <std::size_t N>
std::optional<std::string_view> kind_in(const std::array<NamedKind, N>& table,
                                        std::string_view key) {
  for (const NamedKind& entry : table) {
    if (entry.name == key) return entry.kind;
  }
  return std::nullopt;
}

std::optional<std::string_view> member_kind(std::string_view key, bool contact) {
  if (auto kind = kind_in(kKindEverywhere, key)) return kind;
  if (contact) {
    if (auto kind = kind_in(kKindInContact, key)) return kind;
  }
  for (const std::string_view prefix : kOwnerPrefixes) {
    if (!key.starts_with(prefix)) continue;
    const std::string_view rest = key.substr(prefix.size());
    if (rest.ends_with("phone") || rest.ends_with("mobile")) return "phone";
    if (rest.ends_with("email")) return "email";
    if (rest == "address" || rest.ends_with("homeaddress")) return "address";
    return std::nullopt;
  }
  return std::nullopt;
}

bool opens_contact_object(std::string_view key) {
  for (const std::string_view name : kContactObjects) {
    if (key == name) return true;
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
  for (const auto& [name, member] : value.items()) {
    const std::string key = normalize_pii_key(name);
    const bool member_contact = contact || opens_contact_object(key);
    const std::optional<std::string_view> kind = member_kind(key, member_contact);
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
  auto lowered = support::lowercase_unicode(kept);
  if (lowered) return std::move(*lowered);
  // Should the case mapper fail, the ASCII letters of the name are still matched.
  for (char& c : kept) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return kept;
}

JsonValue mask_pii_json_if_enabled(PiiMasker& masker, const JsonValue& value) {
  if (!masker.enabled) return value;
  return mask_pii_in_json(masker, value, false);
}

}  // namespace qv::pii
