/*
 * Builds the program and argument list for one headless print without starting anything. The HTML
 * path is turned into a file URL first, so a path that has no such form fails before a command is
 * put together. Fixed switches come first, then the profile folder and the PDF path, and the
 * page's URL closes the list.
 */
#include "pdf/browser_command.h"

#include <fmt/format.h>
#include <unistd.h>

#include "pdf/file_url.h"

namespace qv::pdf {

Result<BrowserCommand> build_pdf_browser_command(const std::filesystem::path& browser,
                                                 const std::filesystem::path& html,
                                                 const std::filesystem::path& pdf,
                                                 const std::filesystem::path& profile_dir) {
  const std::string url = QV_TRY(file_url_from_path(html));
  // Each element is one whole argument, so a path with spaces needs no quoting.
  BrowserCommand command{browser,
                         {
                             "--headless=new",
                             "--disable-gpu",
                             "--allow-file-access-from-files",
                             "--run-all-compositor-stages-before-draw",
                             fmt::format("--virtual-time-budget={}", kBrowserVirtualTimeBudgetMs),
                             "--no-first-run",
                             "--no-default-browser-check",
                             "--no-pdf-header-footer",
                             "--user-data-dir=" + profile_dir.generic_string(),
                             "--print-to-pdf=" + pdf.generic_string(),
                         }};
  // Chromium refuses to start as root with its sandbox on; only then is it switched off.
  if (::geteuid() == 0) {
    command.arguments.push_back("--no-sandbox");
  }
  // Added after the optional switch, so the page stays the last argument whether or not the
  // sandbox is on.
  command.arguments.push_back(url);
  return command;
}

}  // namespace qv::pdf
