#include "platform/installer_launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/desktop_messages.h"
#include "platform/user_process.h"

namespace qv::platform {
namespace {

// The arguments this process was started with, without the program name.
std::vector<std::string> own_launch_arguments() {
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> arguments;
  std::string argument;
  while (std::getline(cmdline, argument, '\0')) arguments.push_back(argument);
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

Result<std::filesystem::path> make_private_folder() {
  std::string folder_template =
      (std::filesystem::temp_directory_path() / "quorvane-update-XXXXXX").string();
  if (::mkdtemp(folder_template.data()) == nullptr) {
    return failure(fill_message(kInstallerFolderFailed, "cause", std::strerror(errno)));
  }
  return std::filesystem::path(folder_template);
}

Result<InstallerFile> place_installer(const std::filesystem::path& package,
                                      const std::filesystem::path& folder) {
  const InstallerFile installer = QV_TRY(unpack_installer(package, folder));
  const std::filesystem::path path = folder / installer.file_name;
  if (::chmod(path.c_str(), S_IRWXU) != 0) {
    return failure(fill_message(kInstallerNotExecutable,
                                {{"path", path.string()}, {"cause", std::strerror(errno)}}));
  }
  return installer;
}

}  // namespace

// The feed publishes Windows installers (an executable, a Windows Installer package, or a ZIP
// holding one). Here the platform layer replaces the program the same way the Windows shell's
// "open" would: it starts that installer itself (a Windows Installer package through msiexec)
// in a session of its own, so it outlives this process; that needs a Windows program loader
// on the machine, and without one the start fails here and the running program stays.
Status SystemInstallerLauncher::start_installer(const std::filesystem::path& package,
                                                InstallMode mode) {
  const std::filesystem::path folder = QV_TRY(make_private_folder());
  const auto installer = place_installer(package, folder);
  if (!installer) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return failure(installer.error());
  }
  const std::filesystem::path path = folder / installer->file_name;
  const InstallerCommand command =
      build_installer_command(installer->kind, mode, path.string(), own_launch_arguments());

  // An executable installer is started by its path; only msiexec is looked up on PATH. Neither
  // falls back to a shell when the file is not a program the system can load.
  const auto child =
      start_user_process({command.program, command.arguments,
                          installer->kind != InstallerKind::executable, true});
  if (!child) {
    std::error_code ignored;
    std::filesystem::remove_all(path.parent_path(), ignored);
    return failure(fill_message(kInstallerStartFailed,
                                {{"program", command.program}, {"cause", child.error()}}));
  }
  return {};
}

}  // namespace qv::platform
