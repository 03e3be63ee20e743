// The detectors of personal data in free text, shared by the scan of plain text and of the
// strings inside JSON embedded in it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qv::pii {

struct PiiDetection {
  std::size_t end;
  std::string_view kind;
};

// The end of an identifier this program mints that starts at `p` (a UUID, 8-4-4-4-12 hex digits
// standing on its own), or 0. Its digit groups can read as a phone number
// ("…a5-f138-4513-8148-b7…"), so the scan copies it whole: section and resume ids in a prompt are
// no one's personal data.
std::size_t minted_identifier_end(std::string_view text, std::size_t p);

// The personal data that starts at `p`, or nothing.
std::optional<PiiDetection> detect_pii_at(std::string_view text, std::size_t p);

}  // namespace qv::pii
