// ShellContext: everything fixed at build time that the shell needs to start: the
// configuration (window, identity, bundle and updater settings), package information, the
// default window icon and the embedded interface files. Built once on the configuration
// thread, read-only afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "platform/embedded_files.h"
#include "platform/shell_configuration.h"
#include "support/package_info.h"

namespace qv::app {

inline constexpr int kWindowIconSize = 32;
using WindowIcon = std::array<std::uint8_t, kWindowIconSize * kWindowIconSize * 4>;

struct ShellContext {
  platform::ShellConfiguration configuration;
  const support::PackageInfo* package = nullptr;
  WindowIcon default_window_icon{};
  platform::EmbeddedFileTable files;
};

WindowIcon build_default_window_icon();
ShellContext build_shell_context(platform::EmbeddedFileTable files);

}  // namespace qv::app
