// Semantic versions of update manifests: parsing "MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]" and
// ordering by semantic-version precedence (a pre-release sorts before its release; build
// metadata does not count).
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace qv::update {

struct UpdateVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> prerelease;
};

Result<UpdateVersion> parse_update_version(std::string_view text);

std::strong_ordering compare_update_versions(const UpdateVersion& a, const UpdateVersion& b);

}  // namespace qv::update
