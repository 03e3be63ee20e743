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

// The personal data that starts at `p`, or nothing.
std::optional<PiiDetection> detect_pii_at(std::string_view text, std::size_t p);

}  // namespace qv::pii
