// Starting an update installer: the one step of an update that belongs to the platform. The
// updater hands over the verified package file; a launcher unpacks the installer into a fresh
// private folder and starts it without waiting. Tests put a recording launcher in place.
#pragma once

#include <filesystem>
#include <string>

#include "platform/installer_command.h"
#include "support/result.h"

namespace qv::platform {

class InstallerLauncher {
 public:
  virtual ~InstallerLauncher() = default;

  // Starts the installer the package holds; the caller ends the program once this succeeds.
  virtual Status start_installer(const std::filesystem::path& package, InstallMode mode) = 0;
};

class SystemInstallerLauncher final : public InstallerLauncher {
 public:
  Status start_installer(const std::filesystem::path& package, InstallMode mode) override;
};

}  // namespace qv::platform
