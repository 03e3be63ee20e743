// Which JSON member names stand for personal data. Some names mean personal data in any object
// (phone, email, idCard, ...); the others (tel, location, address, ...) only inside a contact
// object: an object under a contact or personal-information member, or the content of a resume's
// personal-information section. The names of a contact object come from one list the interface
// checks its records against, shell/personal_members.json.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::pii {

// One member of the list the interface and the host share: its name as the interface writes
// it, and its masking kind, or none for a member that is not personal.
struct PiiMemberDecision {
  std::string name;
  std::optional<std::string> kind;
};

const std::vector<PiiMemberDecision>& personal_member_decisions();

// The kind of a member whose normalised name is `key`, with `contact` telling whether the
// member sits inside a contact object.
std::optional<std::string_view> pii_member_kind(std::string_view key, bool contact);

// Whether the member named `key` (normalised) holds a contact object.
bool opens_contact_object(std::string_view key);

// A section whose "type" or "sectionType" is this holds the owner's own contact details in
// its "content".
inline constexpr std::string_view kPersonalInfoSectionType = "personal_info";
bool names_section_type(std::string_view member_name);
inline constexpr std::string_view kSectionContentMember = "content";

}  // namespace qv::pii
