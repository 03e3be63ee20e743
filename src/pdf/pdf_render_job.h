// The print worker: runs the browser for one PdfRenderJob and turns the outcome into success
// or one message. Blocks its thread for up to the run time limit.
#pragma once

#include <filesystem>

#include "pdf/pdf_run_limits.h"
#include "support/async_runtime.h"
#include "support/result.h"

namespace qv::pdf {

// The four paths of one run. The caller creates the profile directory for this run alone and
// removes all of them afterwards; nothing here deletes anything.
struct PdfRenderJob {
  std::filesystem::path browser;
  std::filesystem::path html;  // must be absolute
  std::filesystem::path pdf;   // need not exist
  std::filesystem::path profile_dir;
};

// How a successful run ended. Settled: the browser exited with 0 by itself, or was stopped once
// its file's size had stopped changing; its whole process group has been ended, so nothing of
// the run writes the file any more. Unsettled: it was stopped at the time limit, or exited
// with another code, and left a file that may still be incomplete.
enum class PdfRunEnd { kSettled, kUnsettled };

// Success when a PDF file exists after the run or the browser exited with 0; otherwise
// "pdf export timed out: …", "failed to launch browser …" or
// "pdf export browser command failed (status: …). stdout: … stderr: …".
Result<PdfRunEnd> run_pdf_browser_job(const PdfRenderJob& job, const PdfRunLimits& limits = {});

// run_pdf_browser_job on the runtime's blocking pool, awaited by the caller; a worker that
// throws gives "pdf export task panicked: " and the exception's text.
Result<PdfRunEnd> run_pdf_job_blocking(support::AsyncRuntime& runtime,
                                       const std::filesystem::path& browser,
                                       const std::filesystem::path& html,
                                       const std::filesystem::path& pdf,
                                       const std::filesystem::path& profile_dir,
                                       const PdfRunLimits& limits = {});

}  // namespace qv::pdf
