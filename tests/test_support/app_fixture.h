// A whole application handle for tests: a recording shell, a small runtime of its own, the
// shared state installed, and a temporary data home.
#pragma once

#include <optional>

#include "app/app_handle.h"
#include "support/async_runtime.h"
#include "test_support/recording_shell.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {

class AppFixture {
 public:
  AppFixture();
  ~AppFixture();
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  app::AppHandle& app() { return *app_; }
  RecordingShell& shell() { return shell_; }
  support::AsyncRuntime& runtime() { return *runtime_; }
  const ScopedDataHome& home() const { return home_; }

 private:
  ScopedDataHome home_;
  RecordingShell shell_;
  std::optional<support::AsyncRuntime> runtime_;
  std::optional<app::AppHandle> app_;
};

}  // namespace qv::test
