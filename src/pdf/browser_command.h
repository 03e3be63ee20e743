// The command line of one headless print: the browser prints the HTML file at a file URL into
// the PDF path, using a profile directory of its own.
#pragma once

#include <filesystem>

#include "pdf/browser_process.h"
#include "support/result.h"

namespace qv::pdf {

// Budget of virtual time the page gets (scripts, fonts, layout) before it is printed.
inline constexpr int kBrowserVirtualTimeBudgetMs = 12000;

// Fails only when the HTML path cannot be written as a file URL (see file_url_from_path).
Result<BrowserCommand> build_pdf_browser_command(const std::filesystem::path& browser,
                                                 const std::filesystem::path& html,
                                                 const std::filesystem::path& pdf,
                                                 const std::filesystem::path& profile_dir);

}  // namespace qv::pdf
