/*
 * Builds the headless browser's command for one job, runs it under the run time limit, and visits
 * the outcome to turn it into a PdfRunEnd or one filled-in message. run_pdf_job_blocking puts the
 * same synchronous function on a worker thread, so both entries judge a run alike.
 */
#include "pdf/pdf_render_job.h"

#include <string_view>
#include <system_error>

#include "pdf/browser_command.h"
#include "pdf/browser_run.h"
#include "pdf/file_presence.h"
#include "pdf/pdf_messages.h"
#include "support/display_path.h"
#include "support/unicode_trim.h"

namespace qv::pdf {
namespace {

// Decodes lossily, since a browser may print bytes that are not UTF-8. Output of "  \n" becomes
// "<empty>", so neither slot of the failure message is left blank. The trimmed view points into
// the local text and must be copied before returning.
std::string captured_text(const std::string& bytes) {
  const std::string text = utf8_lossy(bytes);
  const std::string_view trimmed = support::trim_unicode_whitespace(text);
  return trimmed.empty() ? std::string("<empty>") : std::string(trimmed);
}

struct OutcomeToStatus {
  const PdfRenderJob& job;

  Result<PdfRunEnd> operator()(const PdfReady& ready) const {
    return ready.settled ? PdfRunEnd::kSettled : PdfRunEnd::kUnsettled;
  }
  Result<PdfRunEnd> operator()(const TimedOutWithoutPdf&) const {
    return failure(std::string(kPdfExportTimedOut));
  }
  Result<PdfRunEnd> operator()(const LaunchFailed& launch) const {
    return failure(fill_message(kPdfBrowserLaunchFailed,
                                {{"browser", job.browser.native()}, {"cause", launch.error}}));
  }
  Result<PdfRunEnd> operator()(const Exited& exited) const {
    // The status is optional, and an empty one never equals 0, so a run that ended without a code
    // goes on to the file check. Status 0 is taken as settled without looking for the PDF.
    if (exited.status == 0) {
      return PdfRunEnd::kSettled;
    }
    if (entry_exists(job.pdf)) {
      return PdfRunEnd::kUnsettled;
    }
    const std::string status =
        exited.status ? std::to_string(*exited.status) : std::string("terminated");
    return failure(
        fill_message(kPdfBrowserCommandFailed, {{"status", status},
                                                {"stdout", captured_text(exited.stdout_bytes)},
                                                {"stderr", captured_text(exited.stderr_bytes)}}));
  }
};

}  // namespace

Result<PdfRunEnd> run_pdf_browser_job(const PdfRenderJob& job, const PdfRunLimits& limits) {
  const BrowserCommand command =
      QV_TRY(build_pdf_browser_command(job.browser, job.html, job.pdf, job.profile_dir));
  const BrowserRunOutcome outcome =
      run_browser_until_pdf(command, job.pdf, limits.run_time_limit, limits.run_poll_interval);
  return std::visit(OutcomeToStatus{job}, outcome);
}

Result<PdfRunEnd> run_pdf_job_blocking(support::AsyncRuntime& runtime,
                                       const std::filesystem::path& browser,
                                       const std::filesystem::path& html,
                                       const std::filesystem::path& pdf,
                                       const std::filesystem::path& profile_dir,
                                       const PdfRunLimits& limits) {
  try {
    // The closure owns copies of the four paths and the limits, so the worker holds no reference
    // to the caller's arguments.
    return runtime.run_blocking([job = PdfRenderJob{browser, html, pdf, profile_dir}, limits] {
      return run_pdf_browser_job(job, limits);
    });
  } catch (const std::exception& error) {
    return failure(fill_message(kPdfExportTaskPanicked, "cause", error.what()));
  }
}

}  // namespace qv::pdf
