// The program's identity as built: name, version and identifiers.
#pragma once

#include <string_view>

namespace qv::support {

struct SemanticVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;
};

struct PackageInfo {
  std::string_view name;
  SemanticVersion version;
  std::string_view description;
  std::string_view crate_name;
};

inline constexpr std::string_view kAppIdentifier = "com.quorvane.desktop";
inline constexpr std::string_view kDisplayName = "Quorvane";

const PackageInfo& package_info();

// "1.8.12": the three numbers joined by points.
std::string version_text(const SemanticVersion& version);

}  // namespace qv::support
