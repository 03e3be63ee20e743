/*
 * Drives one browser print with a single polling loop. Each round drains the output, asks whether
 * the process has ended, looks at the PDF's size and checks the time limit, in that order, then
 * sleeps. The first of these to decide ends the process and picks the outcome.
 */
#include "pdf/browser_run.h"

#include "pdf/file_presence.h"
#include "pdf/size_stability.h"

namespace qv::pdf {

BrowserRunOutcome run_browser_until_pdf(const BrowserCommand& command,
                                        const std::filesystem::path& pdf,
                                        std::chrono::milliseconds time_limit,
                                        std::chrono::milliseconds poll_interval) {
  auto started = BrowserProcess::start(command);
  if (!started) {
    return LaunchFailed{std::move(started).error()};
  }
  BrowserProcess& browser = *started;
  const auto start = std::chrono::steady_clock::now();
  SizeStability stability;
  while (true) {
    browser.drain_output();
    const auto exit = browser.poll_exit();
    if (!exit) {
      break;  // the process can no longer be queried: treated like a timeout
    }
    if (exit->has_value()) {
      // Must come before the captured output is copied, since end() still reads what is left in
      // the pipes.
      browser.end();
      return Exited{(*exit)->code, browser.captured_stdout(), browser.captured_stderr()};
    }
    // Reached only while the browser runs, so one that ended by itself is reported as Exited even
    // if its PDF is complete.
    if (stability.observe(file_size_or_zero(pdf))) {
      browser.end();
      return PdfReady{true};
    }
    if (std::chrono::steady_clock::now() - start > time_limit) {
      break;
    }
    browser.wait_up_to(poll_interval);
  }
  browser.end();
  if (entry_exists(pdf)) {
    // A file found after the limit still counts, but settled stays false because its size was not
    // seen to hold still.
    return PdfReady{};
  }
  return TimedOutWithoutPdf{};
}

}  // namespace qv::pdf
