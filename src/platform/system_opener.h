// Opening addresses and files with the desktop's default handlers: xdg-open stands for the
// Windows shell's "open" verb. The child is detached; its exit status is not awaited.
#pragma once

#include <string>

#include "support/result.h"

namespace qv::platform {

Status open_with_system_handler(const std::string& target);
// Opens the folder that holds the path (the nearest stand-in for "show in folder").
Status reveal_in_file_manager(const std::string& path);

}  // namespace qv::platform
