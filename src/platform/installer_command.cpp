/*
 * Turns a downloaded package into an installer on disk, and an installer into the command line
 * that starts it. The first bytes of the package, not its name, decide whether it is copied whole
 * or searched as an archive; either way the answer gives the installer's kind and file name. The
 * caller joins that name to its folder and passes the path, kind and mode to the command builder,
 * which touches no files. A failure can leave a partly written file, so clearing the folder is up
 * to the caller.
 */
#include "platform/installer_command.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/desktop_messages.h"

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
  // zip_discard closes the archive without writing changes and has no error to report, unlike
  // zip_close, which suits a destructor.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string zip_error_text(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text belongs to the zip_error_t, so it is copied before zip_error_fini releases it.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

Result<InstallerFile> unpack_from_zip(const std::filesystem::path& package,
                                      const std::filesystem::path& folder) {
  int code = 0;
  std::unique_ptr<zip_t, ZipArchiveCloser> archive(zip_open(package.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    return failure(fill_message(kUpdateArchiveUnreadable, "cause", zip_error_text(code)));
  }

  const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
  // The first entry with a matching extension settles the result: a failure there returns at once,
  // and later entries are not tried.
  for (zip_int64_t index = 0; index < entries; ++index) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0) continue;
    // Only the entry's own name is kept, so no path inside the archive reaches the disk.
    const std::string file_name = std::filesystem::path(stat.name).filename().string();
    // For "bin/Setup.EXE" the file name is "Setup.EXE" and the extension ".exe". A directory entry
    // such as "tools.exe/" has an empty file name and is skipped.
    const std::string extension = lower(std::filesystem::path(file_name).extension().string());
    if (extension != ".exe" && extension != ".msi") continue;

    // Declared after the archive, so it is closed before the archive it reads from.
    std::unique_ptr<zip_file_t, ZipFileCloser> file(
        zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file) return failure(fill_message(kArchivedInstallerUnopenable, "file", file_name));
    std::ofstream out(folder / file_name, std::ios::binary | std::ios::trunc);
    std::vector<char> piece(64 * 1024);
    zip_uint64_t copied = 0;
    while (true) {
      const zip_int64_t read = zip_fread(file.get(), piece.data(), piece.size());
      if (read < 0) return failure(fill_message(kArchivedInstallerUnreadable, "file", file_name));
      if (read == 0) break;
      out.write(piece.data(), static_cast<std::streamsize>(read));
      copied += static_cast<zip_uint64_t>(read);
    }
    // Reaching the end of the data does not prove the entry is whole; the count must also match
    // the uncompressed size the archive records.
    if (copied != stat.size) {
      return failure(fill_message(kArchivedInstallerUnreadable, "file", file_name));
    }
    // Stream errors stay set, so this one test also catches a file that could not be opened and a
    // failed write in the loop. Flushing here brings out errors in still buffered bytes before
    // success is reported.
    if (!out.flush()) {
      return failure(fill_message(kWriteInstallerFailed, "folder", folder.string()));
    }
    return InstallerFile{
        .kind = extension == ".exe" ? InstallerKind::executable : InstallerKind::windows_installer,
        .file_name = file_name,
    };
  }
  return failure(std::string(kArchiveHoldsNoInstaller));
}

Result<InstallerFile> copy_installer(const std::filesystem::path& package,
                                     const std::filesystem::path& folder, InstallerFile installer) {
  std::error_code error;
  // The folder must exist already. The error_code form reports a file system failure as a value,
  // which becomes the message below, instead of throwing.
  std::filesystem::copy_file(package, folder / installer.file_name,
                             std::filesystem::copy_options::overwrite_existing, error);
  if (error) {
    return failure(fill_message(kWriteInstallerFailedBecause,
                                {{"folder", folder.string()}, {"cause", error.message()}}));
  }
  return installer;
}

}  // namespace

Result<InstallMode> parse_install_mode(std::string_view text) {
  // Matching is exact: "Quiet" or an empty text fails instead of falling back to a default mode.
  if (text == "passive") return InstallMode::passive;
  if (text == "quiet") return InstallMode::quiet;
  if (text == "basicUi") return InstallMode::basic_ui;
  return failure(fill_message(kUnknownInstallMode, "mode", text));
}

Result<InstallerFile> unpack_installer(const std::filesystem::path& package,
                                       const std::filesystem::path& folder) {
  // Sized for the longest of the three signatures, 8 bytes.
  std::string head(kCompoundFileMagic.size(), '\0');
  {
    std::ifstream in(package, std::ios::binary);
    if (!in) return failure(fill_message(kOpenUpdatePackageFailed, "path", package.string()));
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to what was read, so a short file is judged by its real bytes: a two-byte "MZ" still
    // matches, and an empty file reaches the last failure.
    head.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (head.starts_with(kZipMagic)) return unpack_from_zip(package, folder);
  if (head.starts_with(kCompoundFileMagic)) {
    return copy_installer(package, folder,
                          {InstallerKind::windows_installer, "update-installer.msi"});
  }
  if (head.starts_with(kExecutableMagic)) {
    return copy_installer(package, folder, {InstallerKind::executable, "update-installer.exe"});
  }
  return failure(std::string(kUpdatePackageUnknown));
}

InstallerCommand build_installer_command(InstallerKind kind, InstallMode mode,
                                         const std::string& installer_path,
                                         const std::vector<std::string>& launch_arguments) {
  InstallerCommand command;
  if (kind == InstallerKind::executable) {
    command.program = installer_path;
    // Basic UI adds no switch for this kind. Quiet mode with the launch argument "x" gives /S /R
    // /UPDATE /ARGS x.
    if (mode == InstallMode::passive) command.arguments = {"/P", "/R"};
    if (mode == InstallMode::quiet) command.arguments = {"/S", "/R"};
    // Keep /ARGS as the last switch: everything after it is a launch argument, each as its own
    // list element.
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
  // A Windows Installer package is not a program itself, so msiexec runs it and takes its path
  // after /i. This bare name is why the launcher allows a PATH lookup for this kind.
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
  // The launch arguments travel as a single property value here, not as separate elements; with
  // none, the property is still passed, with empty quotes.
  command.arguments.push_back("LAUNCHAPPARGS=\"" + joined + "\"");
  return command;
}

}  // namespace qv::platform
