#include "pdf/browser_discovery.h"

#include <cstdlib>
#include <string_view>

#include "pdf/document_language.h"
#include "pdf/file_presence.h"
#include "support/unicode_trim.h"

namespace qv::pdf {

namespace {

const std::filesystem::path kHeadlessShell = "/usr/bin/chromium-headless-shell";

}  // namespace

std::span<const std::filesystem::path> default_browser_paths() {
  // The headless-only shell first: it prints the same page as the full browser in a fraction
  // of the start-up time, and a one-page fitting prints one candidate after another.
  static const std::filesystem::path kPaths[] = {
      kHeadlessShell, "/usr/bin/chromium", "/usr/bin/google-chrome", "/usr/bin/microsoft-edge"};
  return kPaths;
}

std::vector<std::filesystem::path> browser_paths_for_language(std::string_view language) {
  std::vector<std::filesystem::path> paths;
  for (const std::filesystem::path& path : default_browser_paths()) {
    if (path != kHeadlessShell || !is_cjk_language(language)) paths.push_back(path);
  }
  return paths;
}

Result<std::filesystem::path> find_pdf_browser(std::string_view document_language) {
  return find_pdf_browser_among(browser_paths_for_language(document_language));
}

Result<std::filesystem::path> find_pdf_browser_among(
    std::span<const std::filesystem::path> fixed_paths) {
  for (const char* variable : kBrowserPathVariables) {
    const char* value = std::getenv(variable);
    if (value == nullptr) {
      continue;
    }
    const std::filesystem::path candidate{std::string(support::trim_unicode_whitespace(value))};
    if (entry_exists(candidate)) {
      return candidate;
    }
  }
  for (const std::filesystem::path& candidate : fixed_paths) {
    if (entry_exists(candidate)) {
      return candidate;
    }
  }
  return failure(
      "No supported Chrome/Edge browser was found for PDF export. Set CHROME_PATH or "
      "TESSMIRE_DESKTOP_BROWSER_PATH to continue.");
}

}  // namespace qv::pdf
