// A whole application handle for tests: a recording shell, a small runtime of its own, the
// shared state installed, and a temporary data home.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/app_handle.h"
#include "support/async_runtime.h"
#include "support/json_value.h"
#include "support/result.h"
#include "test_support/recording_shell.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {

class AppFixture {
 public:
  AppFixture();
  ~AppFixture();
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  platform::AppHandle& app() { return *app_; }
  RecordingShell& shell() { return shell_; }
  support::AsyncRuntime& runtime() { return *runtime_; }
  const ScopedDataHome& home() const { return home_; }
  // The command's answer through the real dispatcher, once it has replied, or its failure;
  // fails the test when no handler takes it.
  Result<std::string> dispatch(std::string_view name, const JsonValue& arguments);

 private:
  ScopedDataHome home_;
  RecordingShell shell_;
  std::optional<support::AsyncRuntime> runtime_;
  std::optional<platform::AppHandle> app_;
};

// The folders of an AppFixture's temporary home, named like ScopedDataHome's.
class FixtureHome {
 public:
  explicit FixtureHome(const qv::test::AppFixture& fixture) : folder_(fixture.home().folder()) {}
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path app_data() const { return folder_ / "data" / "com.quorvane.desktop"; }
  std::filesystem::path workspace_root() const { return app_data() / "workspace"; }

 private:
  std::filesystem::path folder_;
};

}  // namespace qv::test
