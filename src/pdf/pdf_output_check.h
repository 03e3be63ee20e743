// Checks of a printed PDF after the browser has stopped: waiting until its size settles, and
// making sure it is a PDF and not the browser's page for a missing file.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "pdf/pdf_run_limits.h"
#include "support/result.h"

namespace qv::pdf {

// The file's size once four readings in a row saw the same non-zero size; fails with
// "pdf export did not produce a stable output file at PATH within Nms" after the limit.
Result<std::uint64_t> wait_for_stable_pdf(
    const std::filesystem::path& pdf, std::chrono::milliseconds time_limit = kStabilityTimeLimit,
    std::chrono::milliseconds poll_interval = kStabilityPollInterval);

// Reads the whole file and returns its bytes when it begins with "%PDF-", loads as a PDF
// ("PDF file is invalid: …" otherwise) and its text does not carry the browser's
// ERR_FILE_NOT_FOUND page. The label ("pdf preview", "pdf export") names the operation in the
// messages. The caller removes a refused file.
Result<std::vector<std::uint8_t>> check_generated_pdf(const std::filesystem::path& pdf,
                                                      std::string_view label);

// check_generated_pdf with the label "pdf export", the bytes discarded.
Status check_exported_pdf(const std::filesystem::path& pdf);

}  // namespace qv::pdf
