// One watched browser run: start the browser, poll it until it ends by itself, its PDF output
// stops growing, or the time limit passes; then stop it and say what happened.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "pdf/browser_process.h"
#include "pdf/pdf_run_limits.h"

namespace qv::pdf {

// The browser was stopped or had to be stopped, and a PDF file exists. Settled: it was stopped
// because the file's size had stopped changing, not at the time limit.
struct PdfReady {
  bool settled = false;
};
// The time limit passed (or the process could no longer be queried) and no PDF file exists.
struct TimedOutWithoutPdf {};
// The process could not be created.
struct LaunchFailed {
  std::string error;
};
// The browser ended by itself before its PDF was seen stable.
struct Exited {
  std::optional<int> status;  // none when a signal ended it
  std::string stdout_bytes;
  std::string stderr_bytes;
};

using BrowserRunOutcome = std::variant<PdfReady, TimedOutWithoutPdf, LaunchFailed, Exited>;

// Polls at once and then every poll_interval; the browser's process group is ended on every
// way out, so no helper process outlives the run.
BrowserRunOutcome run_browser_until_pdf(const BrowserCommand& command,
                                        const std::filesystem::path& pdf,
                                        std::chrono::milliseconds time_limit,
                                        std::chrono::milliseconds poll_interval = kRunPollInterval);

}  // namespace qv::pdf
