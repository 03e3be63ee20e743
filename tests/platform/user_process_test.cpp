#include "platform/user_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/private_files.h"

namespace {

namespace fs = std::filesystem;

struct ScratchFolder {
  fs::path path = fs::temp_directory_path() / ("qv-user-process-" + std::to_string(::getpid()));
  ScratchFolder() { fs::create_directories(path); }
  ~ScratchFolder() { fs::remove_all(path); }
};

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program's own files are private, yet what a program started for the user makes gets the
// mask the user started with. Run in a child, since the private mask is the process's for good.
TEST(UserProcess, AProgramStartedForTheUserTakesTheUsersMaskNotThePrivateOne) {
  ScratchFolder scratch;
  const pid_t tester = ::fork();
  ASSERT_GE(tester, 0);
  if (tester == 0) {
    ::umask(022);
    qv::make_new_files_private();
    std::ofstream(scratch.path / "own") << "private";
    const auto child = qv::platform::start_user_process(
        {"sh", {"-c", "umask > '" + (scratch.path / "mask").string() + "'"}, true, false});
    int status = 1;
    if (child) ::waitpid(*child, &status, 0);
    ::_exit(child && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
  }
  int status = 1;
  ASSERT_EQ(::waitpid(tester, &status, 0), tester);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_text(scratch.path / "mask"), "0022\n");
  EXPECT_EQ(fs::status(scratch.path / "own").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(UserProcess, WhatCannotBeStartedIsRefusedAndNeverRunThroughAShell) {
  ScratchFolder scratch;
  const fs::path marker = scratch.path / "ran";
  // A text file with no interpreter line: a shell would run it, the system cannot load it.
  const fs::path script = scratch.path / "no-interpreter";
  std::ofstream(script) << "touch '" << marker.string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  const fs::path data = scratch.path / "not-executable";
  std::ofstream(data) << "data";
  struct Case {
    qv::platform::UserProcess process;
    const char* why;
  };
  const Case cases[] = {
      {{script.string(), {}, false, false}, "a file the system cannot load"},
      {{data.string(), {}, false, false}, "a file that may not be run"},
      {{"qv-no-such-program", {}, true, false}, "a name not on PATH"},
      {{(scratch.path / "absent").string(), {}, false, true}, "a path to nothing"},
  };
  for (const Case& test : cases) {
    const auto started = qv::platform::start_user_process(test.process);
    EXPECT_FALSE(started) << test.why;
  }
  EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
