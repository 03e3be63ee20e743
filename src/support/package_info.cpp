/*
 * Holds one constant identity record and formats version numbers.
 */
#include "support/package_info.h"

#include <fmt/format.h>

namespace qv::support {

const PackageInfo& package_info() {
  // Built on the first call, then shared by reference; its string views point at literals, so they
  // stay valid.
  static const PackageInfo info{
      .name = kDisplayName,
      .version = {1, 8, 12},
      .description = "Quorvane desktop application on the WebKitGTK shell",
      .crate_name = "quorvane-desktop",
  };
  return info;
}

std::string version_text(const SemanticVersion& version) {
  return fmt::format("{}.{}.{}", version.major, version.minor, version.patch);
}

}  // namespace qv::support
