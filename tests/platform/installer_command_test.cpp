#include "platform/installer_command.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <utility>
#include <vector>

namespace {

using qv::platform::InstallerKind;
using qv::platform::InstallMode;

template <typename T>
std::string error_of(const qv::Result<T>& result) {
  return result ? "success" : result.error();
}

TEST(InstallerCommand, ArgumentsFollowTheInstallerKindAndMode) {
  struct Case {
    InstallerKind kind;
    InstallMode mode;
    std::string program;
    std::vector<std::string> arguments;
  };
  const std::vector<std::string> launch = {"--minimized", "two words"};
  const std::string path = "/tmp/quorvane-update-x/setup.exe";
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
  EXPECT_EQ(qv::platform::build_installer_command(InstallerKind::windows_installer,
                                                  InstallMode::passive, path, {})
                .arguments.back(),
            "LAUNCHAPPARGS=\"\"");
}

TEST(InstallerCommand, InstallModesAreReadByTheirConfigurationNames) {
  EXPECT_EQ(qv::platform::parse_install_mode("passive").value(), InstallMode::passive);
  EXPECT_EQ(qv::platform::parse_install_mode("quiet").value(), InstallMode::quiet);
  EXPECT_EQ(qv::platform::parse_install_mode("basicUi").value(), InstallMode::basic_ui);
  EXPECT_EQ(error_of(qv::platform::parse_install_mode("Passive")),
            "unknown install mode 'Passive'");
}

// A ZIP archive in memory with the given entries, written by libzip.
std::string zip_of(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* content = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name.c_str(), content, ZIP_FL_OVERWRITE);
  }
  zip_close(archive);
  zip_source_open(target);
  zip_source_seek(target, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(target);
  zip_source_seek(target, 0, SEEK_SET);
  std::string out(static_cast<std::size_t>(size), '\0');
  zip_source_read(target, out.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return out;
}

TEST(InstallerCommand, ThePackageGivesTheInstallerItHolds) {
  const std::string executable = "MZ\x90 executable";
  const std::string msi = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + " package";
  struct Case {
    std::string name;
    std::string package;
    InstallerKind kind;
    std::string file_name;
    std::string bytes;
  };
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
  };
  for (const Case& c : cases) {
    const auto installer = qv::platform::read_installer_from_package(c.package);
    ASSERT_TRUE(installer) << c.name << ": " << installer.error();
    EXPECT_EQ(installer->kind, c.kind) << c.name;
    EXPECT_EQ(installer->file_name, c.file_name) << c.name;
    EXPECT_EQ(installer->bytes, c.bytes) << c.name;
  }
  EXPECT_EQ(error_of(qv::platform::read_installer_from_package(zip_of({{"notes.txt", "x"}}))),
            "the update archive holds no .exe or .msi installer");
  EXPECT_EQ(error_of(qv::platform::read_installer_from_package("#!/bin/sh\n")),
            "the update package is neither an installer nor a ZIP archive");
  EXPECT_EQ(error_of(qv::platform::read_installer_from_package("PK\x03\x04 truncated"))
                .rfind("the update archive cannot be read: ", 0),
            0u);
}

}  // namespace
