// Folder creation with the store's messages. Each creates the folder and every missing
// ancestor; an existing folder is success. They differ only in the wording of their failure.
#pragma once

#include <filesystem>

#include "support/result.h"

namespace qv {

// "failed to create storage directory PATH: CAUSE"
Status create_storage_directory(const std::filesystem::path& folder);

// "failed to create directory PATH: CAUSE"
Status create_directory(const std::filesystem::path& folder);

// Creates the folder that will hold `file`. A bare file name has an empty parent, which counts
// as existing; a path without a last component fails with "path has no parent: PATH".
Status ensure_parent_directory(const std::filesystem::path& file);

}  // namespace qv
