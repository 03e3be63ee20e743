// A whole application handle for tests: a recording shell, a small runtime, the shared state
// installed, and XDG_DATA_HOME / XDG_CACHE_HOME / HOME pointed at a fresh temporary folder that
// is removed afterwards.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/app_handle.h"
#include "support/async_runtime.h"
#include "test_support/recording_shell.h"

namespace qv::testing {

class AppFixture {
 public:
  AppFixture();
  ~AppFixture();
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  app::AppHandle& app() { return *app_; }
  RecordingShell& shell() { return shell_; }
  support::AsyncRuntime& runtime() { return *runtime_; }
  const std::filesystem::path& home() const { return home_; }

 private:
  std::filesystem::path home_;
  RecordingShell shell_;
  std::optional<support::AsyncRuntime> runtime_;
  std::optional<app::AppHandle> app_;
};

}  // namespace qv::testing
