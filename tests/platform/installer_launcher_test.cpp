/*
 * Runs the real launcher and watches what the started process receives. For the package case a
 * shell script named msiexec is found first on PATH and leaves its findings in files, which the
 * test waits for and then reads. The failure case needs no script, since the system itself refuses
 * to run the file. The script's object must exist before the launcher starts and outlive the wait,
 * because its destructor restores PATH and deletes those files.
 */
#include "platform/installer_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "test_support/scoped_data_home.h"

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Puts a stand-in msiexec first on PATH for the test's duration: it records its arguments, one
// a line, and a copy of the package it was given.
class FakeMsiexec {
 public:
  // The process id in the folder name keeps test processes running at the same time apart.
  FakeMsiexec()
      : folder_(std::filesystem::temp_directory_path() /
                ("qv-fake-msiexec-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    const std::filesystem::path script = folder_ / "msiexec";
    // The script copies the package first, since $2 is the path after /i, and writes the arguments
    // under a temporary name. The final mv makes the arguments file appear complete, so once it
    // exists both results are ready. The unnamed stream closes at the end of this statement; a
    // script still open for writing could not be executed.
    std::ofstream(script) << "#!/bin/sh\n"
                             "cp \"$2\" '"
                          << (folder_ / "package.copy").string()
                          << "'\n"
                             "printf '%s\\n' \"$@\" > '"
                          << (folder_ / "arguments.tmp").string()
                          << "'\n"
                             "mv '"
                          << (folder_ / "arguments.tmp").string() << "' '"
                          << arguments_file().string() << "'\n";
    ::chmod(script.c_str(), 0700);
    const char* path = std::getenv("PATH");
    // Copied into a string because the setenv below may invalidate the pointer from getenv.
    saved_path_ = path != nullptr ? path : "";
    ::setenv("PATH", (folder_.string() + ":" + saved_path_).c_str(), 1);
  }
  ~FakeMsiexec() {
    ::setenv("PATH", saved_path_.c_str(), 1);
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path arguments_file() const { return folder_ / "arguments"; }
  std::filesystem::path package_copy() const { return folder_ / "package.copy"; }

 private:
  std::filesystem::path folder_;
  std::string saved_path_;
};

TEST(InstallerLauncher, StartsTheInstallerFromAPrivateCopyWithoutWaiting) {
  FakeMsiexec msiexec;
  const std::string package = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + " package";
  const qv::test::ScopedDataHome home;
  qv::test::write_file(home.folder() / "update-package", package);
  qv::platform::SystemInstallerLauncher launcher;
  const auto started =
      launcher.start_installer(home.folder() / "update-package", qv::platform::InstallMode::quiet);
  ASSERT_TRUE(started) << started.error();

  // The launcher returns while the script may still be running, so the test polls for its result
  // for at most ten seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(msiexec.arguments_file()) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::istringstream lines(read_file(msiexec.arguments_file()));
  std::vector<std::string> arguments;
  for (std::string line; std::getline(lines, line);) arguments.push_back(line);
  // Six covers /i, the path, three fixed arguments and the launch arguments. After a timeout the
  // list is empty, and the test stops here instead of indexing into it.
  ASSERT_GE(arguments.size(), 6u);
  EXPECT_EQ(arguments[0], "/i");
  const std::filesystem::path installer = arguments[1];
  EXPECT_EQ(installer.filename(), "update-installer.msi");
  EXPECT_EQ(installer.parent_path().filename().string().rfind("quorvane-update-", 0), 0u);
  // Only the owner may enter the folder or change the installer in it.
  EXPECT_EQ(std::filesystem::status(installer.parent_path()).permissions(),
            std::filesystem::perms::owner_all);
  EXPECT_EQ(read_file(msiexec.package_copy()), package);
  EXPECT_EQ(std::vector<std::string>(arguments.begin() + 2, arguments.begin() + 5),
            (std::vector<std::string>{"/quiet", "/promptrestart", "AUTOLAUNCHAPP=True"}));
  // The test binary's own arguments travel to the updated program.
  EXPECT_EQ(arguments[5].rfind("LAUNCHAPPARGS=\"", 0), 0u);
  // The folder is still there after the launch, as the running installer needs its file, so the
  // test removes it.
  std::filesystem::remove_all(installer.parent_path());
}

TEST(InstallerLauncher, AnInstallerThatCannotStartIsAFailure) {
  const qv::test::ScopedDataHome home;
  // MZ is enough for the file to be taken as an executable, but the system cannot run it.
  qv::test::write_file(home.folder() / "update-package", "MZ not really a program");
  qv::platform::SystemInstallerLauncher launcher;
  const auto started = launcher.start_installer(home.folder() / "update-package",
                                                qv::platform::InstallMode::passive);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().rfind("failed to start the installer /", 0), 0u) << started.error();
  // The temporary folder's name varies, so the message is checked by its start and by its file
  // name and reason. The reason shows that a failed exec reaches the caller even though the
  // launcher does not wait for the installer to finish.
  EXPECT_NE(started.error().find("update-installer.exe: Exec format error"), std::string::npos)
      << started.error();
}

}  // namespace
