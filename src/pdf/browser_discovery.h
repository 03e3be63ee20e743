// Finding the Chromium-based browser that prints HTML to PDF: a path named by environment
// variable first, then the usual install locations.
#pragma once

#include <filesystem>
#include <span>

#include "support/result.h"

namespace qv::pdf {

// In the order they are tried, before any fixed path.
inline constexpr const char* kBrowserPathVariables[] = {"TESSMIRE_DESKTOP_BROWSER_PATH",
                                                        "CHROME_PATH", "BROWSER_PATH"};

// The fixed install locations, tried in this order after the variables: the headless shell,
// then the full browsers.
std::span<const std::filesystem::path> default_browser_paths();

// The first candidate that exists (anything whose metadata can be read). A variable counts
// when it is set; its value trimmed of white space is the candidate and what is returned.
// Fails with "No supported Chrome/Edge browser was found for PDF export. …" when none exists.
Result<std::filesystem::path> find_pdf_browser();

// find_pdf_browser with other fixed locations, so the search can be tried on any machine.
Result<std::filesystem::path> find_pdf_browser_among(
    std::span<const std::filesystem::path> fixed_paths);

}  // namespace qv::pdf
