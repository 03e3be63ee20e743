// The window lock: taken on a regular file once, refused (with a message naming the file)
// wherever a start could not tell another window from none, and never two holders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "workspace/workspace_lock.h"

namespace qv::workspace {
namespace {

namespace fs = std::filesystem;

struct LockIntruder {
  const char* name;
  void (*place)(const fs::path& file);
};

const LockIntruder kIntruders[] = {
    {"folder", [](const fs::path& file) { fs::create_directory(file); }},
    {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    {"read-only file",
     [](const fs::path& file) {
       std::ofstream(file).put('x');
       fs::permissions(file, fs::perms::owner_read);
     }},
    {"link",
     [](const fs::path& file) { fs::create_symlink(file.parent_path() / "elsewhere", file); }},
};

class WindowLockTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("qv-window-lock-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(WindowLockTest, IsTakenOnceOnARegularFile) {
  auto first = take_window_lock(root_);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(first->has_value());
  auto second = take_window_lock(root_);
  ASSERT_TRUE(second) << second.error();
  EXPECT_FALSE(second->has_value());
}

TEST_F(WindowLockTest, ThatCannotBeTakenIsRefusedNamingTheFile) {
  for (const LockIntruder& intruder : kIntruders) {
    const fs::path file = root_ / "window.lock";
    fs::remove_all(file);
    intruder.place(file);
    const auto taken = take_window_lock(root_);
    ASSERT_FALSE(taken) << "a " << intruder.name << " at window.lock was taken as a lock";
    EXPECT_NE(taken.error().find(file.native()), std::string::npos) << taken.error();
    // The refusal leaves the thing where it was for its owner to look at.
    EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << intruder.name;
  }
}

}  // namespace
}  // namespace qv::workspace
