// A temporary workspace with an application handle, calls through the real dispatcher, and a
// connection of the test's own to look at the stored rows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/app_handle.h"
#include "storage/sqlite.h"
#include "support/async_runtime.h"
#include "support/json_value.h"
#include "support/result.h"
#include "test_support/recording_shell.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {

struct CommandWorkspace : testing::Test {
  ScopedDataHome home;
  RecordingShell shell;
  support::AsyncRuntime runtime{1, 1};
  platform::AppHandle app{.shell = shell, .runtime = runtime};

  // The command's answer text, or its failure message.
  Result<std::string> call(const std::string& command, const JsonValue& arguments);
  // The answer parsed; fails the test when the command failed.
  JsonValue call_ok(const std::string& command, const JsonValue& arguments);
  // The failure message; fails the test when the command succeeded.
  std::string call_error(const std::string& command, const JsonValue& arguments);

  // A connection of the test's own, for looking at and tampering with stored rows.
  storage::SqliteConnection open_database();
  void execute(const std::string& sql);
  std::int64_t count(const std::string& sql);
};

}  // namespace qv::test
