#include "pii/pii_member_kinds.h"

#include <array>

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

// The links of a contact object lead to the owner's own pages, whatever their host, so they
// are masked by name and not only when the link detector knows the host; "url" is the link of a
// custom entry ({"label", "url"}) there.
constexpr std::array<NamedKind, 16> kKindInContact = {{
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
    {"linkedin", "url"},
    {"github", "url"},
    {"website", "url"},
    {"homepage", "url"},
    {"blog", "url"},
    {"url", "url"},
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

}  // namespace

std::optional<std::string_view> pii_member_kind(std::string_view key, bool contact) {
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

bool names_section_type(std::string_view member_name) {
  return member_name == "type" || member_name == "sectionType";
}

}  // namespace qv::pii
