// What starting an update installer means, without starting anything: which installer a
// downloaded package holds (the installer itself, or a ZIP archive with one inside) and the
// command line that runs it in the configured install mode. Pure functions, table-tested.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace qv::platform {

// The configuration's "installMode": "passive" (progress, no questions), "quiet" (nothing
// shown) or "basicUi".
enum class InstallMode { passive, quiet, basic_ui };

Result<InstallMode> parse_install_mode(std::string_view text);

enum class InstallerKind { executable, windows_installer };

struct InstallerFile {
  InstallerKind kind = InstallerKind::executable;
  // A bare file name ("setup.exe"), never a path.
  std::string file_name;
};

// Writes the installer the package file holds into `folder` under the answered file name,
// piece by piece, never the whole package in memory. An executable installer starts "MZ", a
// Windows Installer package is a compound file, and a ZIP archive gives its first entry named
// *.exe or *.msi (any case).
Result<InstallerFile> unpack_installer(const std::filesystem::path& package,
                                       const std::filesystem::path& folder);

struct InstallerCommand {
  std::string program;
  std::vector<std::string> arguments;
};

// `launch_arguments` are the arguments the running program was started with; the installer
// passes them on when it starts the updated program.
InstallerCommand build_installer_command(InstallerKind kind, InstallMode mode,
                                         const std::string& installer_path,
                                         const std::vector<std::string>& launch_arguments);

}  // namespace qv::platform
