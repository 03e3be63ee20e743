// Builds the ShellContext on a dedicated thread with an 8 MiB stack while the main thread
// waits. Any failure here ends the process with status 101: without a context there is no
// program to run.
#pragma once

#include <functional>

#include "app/shell_context.h"
#include "support/result.h"

namespace qv::app {

inline constexpr int kStartupFailureStatus = 101;
inline constexpr std::size_t kConfigurationThreadStackBytes = 8 * 1024 * 1024;

using ShellContextBuilder = std::function<Result<ShellContext>()>;

// Returns the built context, or prints one line to stderr and exits with status 101.
ShellContext build_context_on_configuration_thread(const ShellContextBuilder& builder);

}  // namespace qv::app
