// Update manifests: the JSON document an update feed answers with. Reading one gives the offered
// version, the package for this program's platform key, the notes, the publication date (RFC
// 3339; the interface formats it for display) and the raw document for the fields only the check
// reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/json_value.h"
#include "support/result.h"
#include "update/app_update_version.h"

namespace qv::update {

struct UpdatePackage {
  std::string target;  // the platform key the package was taken under
  std::string url;     // normalised
  std::string signature;
};

struct UpdateManifest {
  std::string version_text;
  UpdateVersion version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;  // RFC 3339, in the form of normalize_publication_date
  JsonValue raw;
};

// The manifest's own fields; the package is read separately, only once the version is newer.
Result<UpdateManifest> read_update_manifest(std::string_view text);

// The package under "platforms"/<platform_key>, or the top-level "url" and "signature" when the
// manifest has no "platforms".
Result<UpdatePackage> select_update_package(const UpdateManifest& manifest,
                                            std::string_view platform_key);

// A feed's RFC 3339 date in the one form the interface's date parser reads everywhere: upper-case
// "T", milliseconds when the feed gave a fraction, "Z" for UTC, else the offset.
// "2025-01-15t08:30:00.25+08:00" → "2025-01-15T08:30:00.250+08:00".
Result<std::string> normalize_publication_date(std::string_view rfc3339);

// "linux-x86_64": the running system and processor, as update feeds key their packages.
std::string current_platform_key();

}  // namespace qv::update
