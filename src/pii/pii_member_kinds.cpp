#include "pii/pii_member_kinds.h"

#include <array>
#include <string>
#include <unordered_map>

#include "personal_members.h"
#include "pii/pii_masking.h"
#include "support/json_reader.h"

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

constexpr std::string_view kNotPersonal = "not personal";

// The decisions of the shared list by normalised name, for members inside a contact object. The
// links of a contact object lead to the owner's own pages, whatever their host, so the list masks
// them by name and not only when the link detector knows the host.
const std::unordered_map<std::string, std::string>& kinds_in_contact() {
  static const std::unordered_map<std::string, std::string> kinds = [] {
    std::unordered_map<std::string, std::string> by_key;
    for (const PiiMemberDecision& decision : personal_member_decisions()) {
      if (decision.kind) by_key.emplace(normalize_pii_key(decision.name), *decision.kind);
    }
    return by_key;
  }();
  return kinds;
}

constexpr std::array<std::string_view, 4> kOwnerPrefixes = {"personal", "user", "own", "candidate"};
constexpr std::array<std::string_view, 4> kContactObjects = {"contact", "personal", "contactinfo",
                                                             "personalinfo"};

std::optional<std::string_view> kind_everywhere(std::string_view key) {
  for (const NamedKind& entry : kKindEverywhere) {
    if (entry.name == key) return entry.kind;
  }
  return std::nullopt;
}

}  // namespace

const std::vector<PiiMemberDecision>& personal_member_decisions() {
  static const std::vector<PiiMemberDecision> decisions = [] {
    std::vector<PiiMemberDecision> read;
    // The build checked the file; a list that still cannot be read masks by the detectors and
    // the names above alone, which the list's own test shows.
    const auto list = parse_json_text(kPersonalMembersJson);
    if (!list || !list->is_object()) return read;
    const auto members = list->find("members");
    if (members == list->end() || !members->is_object()) return read;
    for (const auto& [name, decision] : members->items()) {
      if (!decision.is_string()) continue;
      const std::string& text = decision.get_ref<const std::string&>();
      read.push_back(PiiMemberDecision{
          .name = name, .kind = text == kNotPersonal ? std::nullopt : std::optional(text)});
    }
    return read;
  }();
  return decisions;
}

std::optional<std::string_view> pii_member_kind(std::string_view key, bool contact) {
  if (auto kind = kind_everywhere(key)) return kind;
  if (contact) {
    const auto& in_contact = kinds_in_contact();
    if (const auto found = in_contact.find(std::string(key)); found != in_contact.end()) {
      return found->second;
    }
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

bool names_section_type(std::string_view member_name) {
  return member_name == "type" || member_name == "sectionType";
}

}  // namespace qv::pii
