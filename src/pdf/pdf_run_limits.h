// PdfRunLimits: the time limits and poll intervals of a print, from the browser's start to a
// PDF of stable size. The defaults are the ones the commands use; tests shorten them.
#pragma once

#include <chrono>

namespace qv::pdf {

inline constexpr std::chrono::milliseconds kRunTimeLimit{30000};
inline constexpr std::chrono::milliseconds kRunPollInterval{100};
inline constexpr std::chrono::milliseconds kStabilityTimeLimit{8000};
inline constexpr std::chrono::milliseconds kStabilityPollInterval{150};

struct PdfRunLimits {
  // How long the browser may run before it is stopped.
  std::chrono::milliseconds run_time_limit = kRunTimeLimit;
  std::chrono::milliseconds run_poll_interval = kRunPollInterval;
  // How long, after the browser has stopped, the PDF's size may take to settle.
  std::chrono::milliseconds stability_time_limit = kStabilityTimeLimit;
  std::chrono::milliseconds stability_poll_interval = kStabilityPollInterval;
};

}  // namespace qv::pdf
