/*
 * Checks the steps between a downloaded update package and the command that installs it: reading
 * the configured install mode, unpacking the installer and building its command line. The packages
 * are short byte strings or ZIP archives built in memory, recognised by their leading bytes, and
 * none of them is run. Unpacking works on real files in a temporary folder, so the tests can see
 * exactly what was written to disk.
 */
#include "platform/installer_command.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <iterator>
#include <utility>
#include <vector>

#include "test_support/scoped_data_home.h"
#include "test_support/result_text.h"

namespace {

using qv::platform::InstallerKind;
using qv::platform::InstallMode;

using qv::test::error_of;

TEST(InstallerCommand, ArgumentsFollowTheInstallerKindAndMode) {
  struct Case {
    InstallerKind kind;
    InstallMode mode;
    std::string program;
    std::vector<std::string> arguments;
  };
  // The second argument contains a space to show the difference between the kinds. An executable
  // receives it as one separate argument, while msiexec receives all launch arguments joined by
  // spaces inside one quoted property.
  const std::vector<std::string> launch = {"--minimized", "two words"};
  const std::string path = "/tmp/quorvane-update-x/setup.exe";
  // For an executable, passive and quiet add /R but basic_ui does not, and basic_ui has no switch
  // of its own. For msiexec only the display switch changes with the mode.
  const Case cases[] = {
      {InstallerKind::executable,
       InstallMode::passive,
       path,
       {"/P", "/R", "/UPDATE", "/ARGS", "--minimized", "two words"}},
      {InstallerKind::executable,
       InstallMode::quiet,
       path,
       {"/S", "/R", "/UPDATE", "/ARGS", "--minimized", "two words"}},
      {InstallerKind::executable,
       InstallMode::basic_ui,
       path,
       {"/UPDATE", "/ARGS", "--minimized", "two words"}},
      {InstallerKind::windows_installer,
       InstallMode::passive,
       "msiexec",
       {"/i", path, "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
        "LAUNCHAPPARGS=\"--minimized two words\""}},
      {InstallerKind::windows_installer,
       InstallMode::quiet,
       "msiexec",
       {"/i", path, "/quiet", "/promptrestart", "AUTOLAUNCHAPP=True",
        "LAUNCHAPPARGS=\"--minimized two words\""}},
      {InstallerKind::windows_installer,
       InstallMode::basic_ui,
       "msiexec",
       {"/i", path, "/qb+", "/promptrestart", "AUTOLAUNCHAPP=True",
        "LAUNCHAPPARGS=\"--minimized two words\""}},
  };
  for (const Case& c : cases) {
    const auto command = qv::platform::build_installer_command(c.kind, c.mode, path, launch);
    EXPECT_EQ(command.program, c.program);
    EXPECT_EQ(command.arguments, c.arguments);
  }
  // Without launch arguments the property is still passed, with nothing between its quotes, and
  // stays last.
  EXPECT_EQ(qv::platform::build_installer_command(InstallerKind::windows_installer,
                                                  InstallMode::passive, path, {})
                .arguments.back(),
            "LAUNCHAPPARGS=\"\"");
}

TEST(InstallerCommand, InstallModesAreReadByTheirConfigurationNames) {
  EXPECT_EQ(qv::platform::parse_install_mode("passive").value(), InstallMode::passive);
  EXPECT_EQ(qv::platform::parse_install_mode("quiet").value(), InstallMode::quiet);
  EXPECT_EQ(qv::platform::parse_install_mode("basicUi").value(), InstallMode::basic_ui);
  // Mode names are case-sensitive, and the message quotes the rejected name unchanged.
  EXPECT_EQ(error_of(qv::platform::parse_install_mode("Passive")),
            "unknown install mode 'Passive'");
}

// A ZIP archive in memory with the given entries, written by libzip.
std::string zip_of(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  // Closing the archive releases its reference to the source. This extra one keeps the buffer
  // alive so the finished bytes can be read back.
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  for (const auto& [name, bytes] : entries) {
    // The last argument, 0, tells libzip not to free the data. It does not copy it either, so the
    // entries must stay alive until zip_close has read them.
    zip_source_t* content = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name.c_str(), content, ZIP_FL_OVERWRITE);
  }
  // libzip writes the archive only on close, so the target holds nothing to read before this call.
  zip_close(archive);
  zip_source_open(target);
  // The position at the end gives the size. The source is then rewound, or the read would start at
  // the end and return nothing.
  zip_source_seek(target, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(target);
  zip_source_seek(target, 0, SEEK_SET);
  std::string out(static_cast<std::size_t>(size), '\0');
  zip_source_read(target, out.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(target);
  // Drops the reference kept above, which frees the buffer.
  zip_source_free(target);
  zip_error_fini(&error);
  return out;
}

TEST(InstallerCommand, ThePackageGivesTheInstallerItHolds) {
  const qv::test::ScopedDataHome home;
  const std::filesystem::path package_file = home.folder() / "package";
  // The package file is overwritten on each call, but every call unpacks into a folder of its own,
  // so files from one case cannot be counted in another.
  const auto unpack = [&](const std::string& package, const std::string& folder_name) {
    qv::test::write_file(package_file, package);
    const std::filesystem::path folder = home.folder() / folder_name;
    std::filesystem::create_directories(folder);
    return qv::platform::unpack_installer(package_file, folder);
  };
  const std::string executable = "MZ\x90 executable";
  // These eight bytes are the signature of the compound file format that MSI packages use.
  const std::string msi = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + " package";
  struct Case {
    std::string name;
    std::string package;
    InstallerKind kind;
    std::string file_name;
    std::string bytes;
  };
  // A bare package has no name of its own and gets update-installer with the extension of its
  // kind. An archive entry keeps only the last part of its path: ../../outside/Quorvane.MSI
  // becomes Quorvane.MSI inside the target folder, with its case unchanged. The large entry,
  // 300002 bytes, checks that long content arrives complete.
  const Case cases[] = {
      {"bare executable", executable, InstallerKind::executable, "update-installer.exe",
       executable},
      {"bare package", msi, InstallerKind::windows_installer, "update-installer.msi", msi},
      {"archive with an executable",
       zip_of({{"README.txt", "read me"}, {"bin/Quorvane_1.9.0_x64-setup.exe", executable}}),
       InstallerKind::executable, "Quorvane_1.9.0_x64-setup.exe", executable},
      {"archive with a package, any case, no path kept",
       zip_of({{"../../outside/Quorvane.MSI", msi}}), InstallerKind::windows_installer,
       "Quorvane.MSI", msi},
      {"archive with a large executable", zip_of({{"setup.exe", "MZ" + std::string(300000, 'x')}}),
       InstallerKind::executable, "setup.exe", "MZ" + std::string(300000, 'x')},
  };
  for (const Case& c : cases) {
    const auto installer = unpack(c.package, c.name);
    ASSERT_TRUE(installer) << c.name << ": " << installer.error();
    EXPECT_EQ(installer->kind, c.kind) << c.name;
    EXPECT_EQ(installer->file_name, c.file_name) << c.name;
    EXPECT_EQ(qv::test::read_file(home.folder() / c.name / c.file_name), c.bytes) << c.name;
    // Exactly one file may appear, so the README.txt next to the installer must not be unpacked.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.folder() / c.name),
                            std::filesystem::directory_iterator{}),
              1)
        << c.name;
  }
  EXPECT_EQ(error_of(unpack(zip_of({{"notes.txt", "x"}}), "notes")),
            "the update archive holds no .exe or .msi installer");
  EXPECT_EQ(error_of(unpack("#!/bin/sh\n", "script")),
            "the update package is neither an installer nor a ZIP archive");
  // The leading bytes mark this as a ZIP archive, so it gets past the type check and fails on
  // opening. Only the start of the message is compared, because the reason follows it.
  EXPECT_EQ(error_of(unpack("PK\x03\x04 truncated", "truncated"))
                .rfind("the update archive cannot be read: ", 0),
            0u);
}

}  // namespace
