// The update package check: the manifest carries the package's minisign signature file as
// base64 text, and the configuration carries the minisign public-key file the same way.
#pragma once

#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace qv::update {

// Checks the downloaded package where it lies, without loading it whole.
Status verify_update_signature(const std::filesystem::path& package,
                               std::string_view signature_base64,
                               std::string_view public_key_base64);

}  // namespace qv::update
