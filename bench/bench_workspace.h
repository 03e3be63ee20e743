// A temporary workspace for the host benchmarks: XDG_DATA_HOME and HOME point into a folder of
// its own, removed at the end; `must` stops the benchmark on a failed step.
#pragma once

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/app_handle.h"
#include "platform/headless_shell.h"
#include "support/async_runtime.h"
#include "support/ids.h"
#include "support/result.h"

namespace qv::bench {

struct BenchWorkspace {
  std::filesystem::path folder;
  platform::HeadlessShell shell{""};
  support::AsyncRuntime runtime{1, 1};
  platform::AppHandle app{.shell = shell, .runtime = runtime};

  explicit BenchWorkspace(const std::string& name) {
    folder = std::filesystem::temp_directory_path() / ("qv-" + name + "-bench-" + new_uuid_v4());
    std::filesystem::create_directories(folder);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
  }
  ~BenchWorkspace() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

template <typename T>
T must(Result<T> result) {
  if (!result) {
    fmt::print(stderr, "benchmark set-up failed: {}\n", result.error());
    std::exit(1);
  }
  return std::move(*result);
}

}  // namespace qv::bench
