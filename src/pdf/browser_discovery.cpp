#include "pdf/browser_discovery.h"

#include <cstdlib>
#include <string>

#include "pdf/file_presence.h"
#include "pdf/pdf_messages.h"
#include "support/unicode_trim.h"

namespace qv::pdf {

std::span<const std::filesystem::path> default_browser_paths() {
  // The headless-only shell first: it prints the same page as the full browser in a fraction
  // of the start-up time, and a one-page fitting prints one candidate after another. The same
  // page holds because the print documents name every face they use, for Chinese text too: the
  // shell lacks the full browser's per-script defaults for the generic families.
  static const std::filesystem::path kPaths[] = {"/usr/bin/chromium-headless-shell",
                                                 "/usr/bin/chromium", "/usr/bin/google-chrome",
                                                 "/usr/bin/microsoft-edge"};
  return kPaths;
}

Result<std::filesystem::path> find_pdf_browser() {
  return find_pdf_browser_among(default_browser_paths());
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
  return failure(std::string(kNoPdfBrowser));
}

}  // namespace qv::pdf
