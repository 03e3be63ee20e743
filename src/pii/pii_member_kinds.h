// Which JSON member names stand for personal data. Some names (tel, address, ...) mean personal
// data only inside a contact object: an object under a contact or personal-information member,
// or the content of a resume's personal-information section.
#pragma once

#include <optional>
#include <string_view>

namespace qv::pii {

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
