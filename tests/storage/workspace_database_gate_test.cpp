/*
 * Checks that replacing the workspace database files and using them exclude each other. A
 * WorkspaceDatabaseExclusive waits until open connections are gone, then holds off opens and
 * consistent copies from other threads until it is destroyed. The thread that owns it can still
 * open and copy. Each test reads the progress of a blocked thread from an atomic flag.
 */
#include "storage/workspace_database_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "storage/consistent_copy.h"
#include "storage/workspace_database.h"
#include "test_support/app_fixture.h"

namespace {

using namespace std::chrono_literals;
using qv::storage::WorkspaceDatabaseExclusive;

struct WorkspaceDatabaseGateTest : testing::Test {
  qv::test::AppFixture fixture;
};

// Long enough for a thread that should be blocked to have got through if it were not.
constexpr auto kSettle = 50ms;

TEST_F(WorkspaceDatabaseGateTest, ReplacementWaitsForOpenConnectionsAndHoldsNewOnesOff) {
  auto connection = qv::storage::open_workspace_database(fixture.app());
  ASSERT_TRUE(connection) << connection.error();

  std::atomic<bool> replacing{false};
  std::atomic<bool> release{false};
  std::thread replacement([&] {
    WorkspaceDatabaseExclusive exclusive;
    // Set only once the constructor has returned, so the flag means that exclusive access was
    // gained.
    replacing = true;
    while (!release) std::this_thread::sleep_for(1ms);
  });
  // A thread that starts late leaves the flag false as well, so a slow machine cannot make this
  // check fail.
  std::this_thread::sleep_for(kSettle);
  EXPECT_FALSE(replacing) << "an open connection keeps the replacement waiting";

  connection->reset();
  while (!replacing) std::this_thread::sleep_for(1ms);

  std::atomic<bool> opened{false};
  std::thread opener([&] {
    auto late = qv::storage::open_workspace_database(fixture.app());
    EXPECT_TRUE(late) << late.error();
    opened = true;
  });
  std::this_thread::sleep_for(kSettle);
  EXPECT_FALSE(opened) << "no connection opens while the files are being replaced";

  // Must come before the joins: the exclusive lives until this flag is set, and the opener waits
  // for the exclusive.
  release = true;
  replacement.join();
  opener.join();
  EXPECT_TRUE(opened);
}

TEST_F(WorkspaceDatabaseGateTest, HolderMayOpenAndCopyWithoutWaitingForItself) {
  // The returned connection is a temporary that ends with this statement, so the file exists but
  // nothing is open when the exclusive is taken.
  ASSERT_TRUE(qv::storage::open_workspace_database(fixture.app()));
  WorkspaceDatabaseExclusive exclusive;
  auto connection = qv::storage::open_workspace_database(fixture.app());
  EXPECT_TRUE(connection) << connection.error();
  const qv::test::FixtureHome home(fixture);
  auto bytes = qv::storage::read_consistent_db_snapshot_bytes(home.workspace_root());
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_TRUE(bytes->starts_with("SQLite format 3"));
}

TEST_F(WorkspaceDatabaseGateTest, ConsistentCopyOfTheWorkspaceWaitsForAReplacement) {
  ASSERT_TRUE(qv::storage::open_workspace_database(fixture.app()));
  const qv::test::FixtureHome home(fixture);
  std::atomic<bool> copied{false};
  // Declared outside the block so that the join comes after the exclusive is gone. Joining inside
  // would never return, as the copy waits for the exclusive.
  std::thread copier;
  {
    WorkspaceDatabaseExclusive exclusive;
    copier = std::thread([&] {
      EXPECT_TRUE(qv::storage::read_consistent_db_snapshot_bytes(home.workspace_root()));
      copied = true;
    });
    std::this_thread::sleep_for(kSettle);
    EXPECT_FALSE(copied);
  }
  copier.join();
  EXPECT_TRUE(copied);
}

}  // namespace
