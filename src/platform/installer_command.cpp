#include "platform/installer_command.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

namespace qv::platform {
namespace {

constexpr std::string_view kExecutableMagic = "MZ";
constexpr std::string_view kCompoundFileMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kZipMagic = "PK\x03\x04";

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct ZipArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

Result<InstallerFile> read_installer_from_zip(const std::string& package) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
  if (source == nullptr) {
    const std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    return failure("the update archive cannot be read: " + message);
  }
  std::unique_ptr<zip_t, ZipArchiveCloser> archive(
      zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    zip_source_free(source);
    const std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    return failure("the update archive cannot be read: " + message);
  }
  zip_error_fini(&error);

  const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t index = 0; index < entries; ++index) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0) continue;
    // Only the entry's own name is kept, so no path inside the archive reaches the disk.
    const std::string file_name = std::filesystem::path(stat.name).filename().string();
    const std::string extension = lower(std::filesystem::path(file_name).extension().string());
    if (extension != ".exe" && extension != ".msi") continue;

    std::unique_ptr<zip_file_t, ZipFileCloser> file(
        zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file) return failure("the update archive's " + file_name + " cannot be opened");
    InstallerFile installer{
        .kind = extension == ".exe" ? InstallerKind::executable : InstallerKind::windows_installer,
        .file_name = file_name,
    };
    installer.bytes.resize(stat.size);
    const zip_int64_t read = zip_fread(file.get(), installer.bytes.data(), stat.size);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
      return failure("the update archive's " + file_name + " cannot be read");
    }
    return installer;
  }
  return failure("the update archive holds no .exe or .msi installer");
}

}  // namespace

Result<InstallMode> parse_install_mode(std::string_view text) {
  if (text == "passive") return InstallMode::passive;
  if (text == "quiet") return InstallMode::quiet;
  if (text == "basicUi") return InstallMode::basic_ui;
  return failure("unknown install mode '" + std::string(text) + "'");
}

Result<InstallerFile> read_installer_from_package(std::string package) {
  if (package.starts_with(kZipMagic)) return read_installer_from_zip(package);
  if (package.starts_with(kCompoundFileMagic)) {
    return InstallerFile{InstallerKind::windows_installer, "update-installer.msi",
                         std::move(package)};
  }
  if (package.starts_with(kExecutableMagic)) {
    return InstallerFile{InstallerKind::executable, "update-installer.exe", std::move(package)};
  }
  return failure("the update package is neither an installer nor a ZIP archive");
}

InstallerCommand build_installer_command(InstallerKind kind, InstallMode mode,
                                         const std::string& installer_path,
                                         const std::vector<std::string>& launch_arguments) {
  InstallerCommand command;
  if (kind == InstallerKind::executable) {
    command.program = installer_path;
    if (mode == InstallMode::passive) command.arguments = {"/P", "/R"};
    if (mode == InstallMode::quiet) command.arguments = {"/S", "/R"};
    command.arguments.push_back("/UPDATE");
    command.arguments.push_back("/ARGS");
    command.arguments.insert(command.arguments.end(), launch_arguments.begin(),
                             launch_arguments.end());
    return command;
  }
  std::string joined;
  for (const std::string& argument : launch_arguments) {
    if (!joined.empty()) joined += ' ';
    joined += argument;
  }
  command.program = "msiexec";
  command.arguments = {"/i", installer_path};
  switch (mode) {
    case InstallMode::passive:
      command.arguments.push_back("/passive");
      break;
    case InstallMode::quiet:
      command.arguments.push_back("/quiet");
      break;
    case InstallMode::basic_ui:
      command.arguments.push_back("/qb+");
      break;
  }
  command.arguments.push_back("/promptrestart");
  command.arguments.push_back("AUTOLAUNCHAPP=True");
  command.arguments.push_back("LAUNCHAPPARGS=\"" + joined + "\"");
  return command;
}

}  // namespace qv::platform
