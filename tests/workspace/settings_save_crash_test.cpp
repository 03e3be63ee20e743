// Settings saves killed with SIGKILL at random moments: a child process saves the settings over
// and over and is killed while it does; after every kill the file is a whole document that
// loads, never a half-written one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "support/json_reader.h"
#include "test_support/qv_invoke_run.h"
#include "test_support/scoped_data_home.h"
#include "workspace/settings_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 200;

// Never returns: saves until killed, telling the parent through `ready` after the first save.
[[noreturn]] void save_until_killed(const fs::path& root, int ready) {
  for (std::uint64_t round = 0;; ++round) {
    const auto saved = qv::workspace::modify_workspace_settings(root, [&](auto& document) {
      document.theme = round % 2 == 0 ? "dark" : "light";
      // A longer document takes longer to write, so more kills land inside a write.
      document.locale = std::string(4096 + round % 512, 'x');
      return qv::Status{};
    });
    if (!saved) std::_Exit(2);
    if (round == 0) {
      const char byte = 1;
      if (::write(ready, &byte, 1) != 1) std::_Exit(3);
    }
  }
}

// The child is forked from this test's process, which runs no other thread here, so it starts
// with no lock held; it never returns into the test.
TEST(SettingsSaveCrash, KilledDuringSavesLeavesALoadableFileEveryTime) {
  qv::test::ScopedDataHome home;
  const fs::path root = home.workspace_root();
  ASSERT_TRUE(qv::workspace::load_workspace_settings(root));
  const fs::path file = qv::workspace::workspace_settings_path(root);
  std::mt19937 random(42);
  std::uniform_int_distribution<int> pause_us(0, 3000);
  int whole_after_kill = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_ends[0]);
      save_until_killed(root, pipe_ends[1]);
    }
    ::close(pipe_ends[1]);
    char byte = 0;
    ASSERT_EQ(::read(pipe_ends[0], &byte, 1), 1) << "the child never saved";
    ::close(pipe_ends[0]);
    // The moment varies from kill to kill so that it falls at every point of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << status;

    const std::string text = qv::test::read_file(file);
    ASSERT_TRUE(qv::parse_json_text(text)) << "kill " << kill << " left: " << text.substr(0, 200);
    const auto loaded = qv::workspace::load_workspace_settings(root);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_TRUE(loaded->theme == "dark" || loaded->theme == "light") << loaded->theme;
    ++whole_after_kill;
  }
  std::printf("[settings crash] %d kills during saves, %d left a whole settings file\n", kKills,
              whole_after_kill);
  // The next start removes every temporary file the killed saves left.
  ASSERT_EQ(qv::test::run_qv_invoke({"--startup"}).status, 0);
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    EXPECT_EQ(entry.path(), file) << "left after the start";
  }
}

}  // namespace
