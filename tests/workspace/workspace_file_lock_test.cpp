// The workspace's file lock: a holder that does not let go makes a waiter fail, in bounded time,
// with a worded error naming the holder; first starts at once agree on one workspace; a copy of
// a workspace on a read-only file system can still be read.
#include "workspace/workspace_file_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "support/json_reader.h"
#include "support/text_lines.h"
#include "test_support/keyring_session.h"
#include "test_support/qv_invoke_run.h"
#include "test_support/scoped_data_home.h"
#include "workspace/workspace_files.h"

namespace qv::workspace {
namespace {

namespace fs = std::filesystem;

TEST(WorkspaceFileLock, AWaiterGivesUpNamingTheHolder) {
  test::ScopedDataHome home;
  const auto held = lock_workspace_files(home.workspace_root());
  ASSERT_TRUE(held) << held.error();
  // Another thread waits as another process would: each holder opens the file anew.
  auto waited =
      std::async(std::launch::async, [&] {
        return lock_workspace_files(home.workspace_root(), std::chrono::milliseconds(200));
      }).get();
  ASSERT_FALSE(waited);
  EXPECT_TRUE(waited.error().starts_with("the workspace is busy: process " +
                                         std::to_string(::getpid()) + " ("))
      << waited.error();
  EXPECT_NE(waited.error().find("workspace-files.lock"), std::string::npos) << waited.error();
}

// A thread that takes the lock again the moment it lets go must not keep out one that waits:
// without turns the waiter's polls almost never fall in the gap between two holds.
TEST(WorkspaceFileLock, AWaiterGetsItsTurnBetweenTheHoldsOfABusyThread) {
  test::ScopedDataHome home;
  constexpr int kMostHolds = 200;
  std::atomic<bool> waiter_done{false};
  std::atomic<int> holds{0};
  std::promise<void> first_hold;
  // A failed hold still lets the waiter go and ends the loop, so a failure reads as one, never
  // as a hang.
  std::thread busy([&] {
    while (!waiter_done && holds < kMostHolds) {
      const auto held = lock_workspace_files(home.workspace_root());
      EXPECT_TRUE(held) << held.error();
      if (++holds == 1) first_hold.set_value();
      if (!held) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  first_hold.get_future().wait();
  int holds_before_the_turn = 0;
  Status waited;
  {
    const auto lock = lock_workspace_files(home.workspace_root());
    holds_before_the_turn = holds;
    waiter_done = true;
    if (!lock) waited = failure(lock.error());
  }
  busy.join();
  ASSERT_TRUE(waited) << waited.error();
  EXPECT_LT(holds_before_the_turn, kMostHolds)
      << "the waiter got the lock only once the busy thread stopped";
}

TEST(WorkspaceFileLock, FirstStartsAtOnceAgreeOnOneWorkspace) {
  test::ScopedDataHome home;
  constexpr int kStarts = 8;
  for (int trial = 0; trial < 10; ++trial) {
    fs::remove_all(home.folder() / "data");
    std::string command = "(";
    for (int start = 0; start < kStarts; ++start) {
      command += test::qv_invoke("get_workspace_snapshot", "{}") + " & ";
    }
    const test::ProcessOutcome all = test::run_shell(command + "wait) 2>&1");
    std::set<std::string> ids;
    for (const std::string_view line : support::split_lines(all.output)) {
      if (line.empty()) continue;
      const auto answer = parse_json_text(line);
      ASSERT_TRUE(answer && answer->is_object()) << all.output;
      ids.insert((*answer)["workspaceId"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), 1u) << "trial " << trial << ": " << all.output;
    ASSERT_FALSE(HasFailure());
  }
}

TEST(WorkspaceFileLock, AReadOnlyCopyCanBeRead) {
  test::ScopedDataHome home;
  test::invoke_ok("update_privacy_settings", R"({"input":{"maskEnabled":true}})");
  // The home mounted read-only in a namespace of its own, so that the owner, root too, may not
  // write there.
  const std::string home_path = home.folder().string();
  const fs::path script = home.folder() / "read-only.sh";
  test::write_file(script, "mount --bind '" + home_path + "' '" + home_path + "' && mount -o " +
                               "remount,bind,ro '" + home_path + "' && " +
                               test::qv_invoke("get_workspace_settings_snapshot", "{}") + "\n");
  const test::ProcessOutcome read = test::run_shell("unshare -r -m sh '" + script.string() + "'");
  ASSERT_EQ(read.status, 0) << read.output;
  const auto answer = parse_json_text(read.output);
  ASSERT_TRUE(answer) << read.output;
  EXPECT_TRUE((*answer)["privacy"]["maskEnabled"].get<bool>()) << read.output;
}

}  // namespace
}  // namespace qv::workspace
