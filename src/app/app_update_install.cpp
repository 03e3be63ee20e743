/*
 * Finds an offered update, downloads its package into memory, checks the signature and hands the
 * package to the installer launcher before asking the shell to exit. Progress goes to the
 * interface as events along the way: started, one per received chunk, installing, finished. The
 * byte counter belongs to install_app_update and is shared with the download, so the later events
 * can report the final total.
 */
#include "app/app_update_install.h"

#include <atomic>
#include <charconv>

#include "app/app_update_check.h"
#include "app/app_update_records.h"
#include "app/app_update_signature.h"
#include "support/http_client.h"

namespace qv::app {
namespace {

// A Content-Length that is a plain decimal number, with an optional leading "+".
std::optional<std::uint64_t> announced_length(const std::optional<std::string>& header) {
  if (!header) return std::nullopt;
  std::string_view digits = *header;
  // from_chars accepts no leading plus sign, so it is removed first: "+12" reads as 12.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Parsing must reach the end of the text: "12x" stops at the x and counts as no length, as does
  // a number too large for 64 bits.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

void send_progress(platform::Shell& shell, const AppUpdateProgress& progress) {
  shell.emit(std::string(kAppUpdateProgressEvent), write_compact_json(progress));
}

Result<std::string> download_package(const OfferedUpdate& update, platform::Shell& shell,
                                     std::atomic<std::uint64_t>& downloaded) {
  std::string package;
  std::optional<std::uint64_t> content_length;
  http::Request request{
      .url = update.package.url,
      .headers = {{"Accept", "application/octet-stream"},
                  {"User-Agent", updater_user_agent(update.updater)}},
      .ca_file = update.updater.ca_file,
  };
  // The status is checked on the head, so that the body of an error answer is not taken for a
  // package. The length is stored here for the progress events of the chunks.
  request.on_response_head = [&](const http::ResponseHead& head) -> Status {
    if (head.status < 200 || head.status > 299) {
      return failure("Download request failed with status: " + std::to_string(head.status));
    }
    content_length = announced_length(head.header("Content-Length"));
    return {};
  };
  request.on_body_chunk = [&](std::string_view chunk) -> Status {
    package.append(chunk);
    // fetch_add returns the count before the addition, so the chunk is added once more: with 100
    // bytes counted, a chunk of 50 gives a total of 150.
    const std::uint64_t total = downloaded.fetch_add(chunk.size()) + chunk.size();
    send_progress(shell, AppUpdateProgress{.event = AppUpdateStage::progress,
                                           .content_length = content_length,
                                           .downloaded = total});
    return {};
  };
  QV_TRY(http::send(request));
  return package;
}

}  // namespace

Result<std::string> install_app_update(const UpdaterEnvironment& environment,
                                       platform::Shell& shell,
                                       platform::InstallerLauncher& launcher) {
  const UpdateCheckOutcome outcome =
      QV_TRY(check_update_candidates(build_updater_candidates(environment)));
  // A check that succeeds without an offer ends here, before the started event and without the
  // "failed to install update" prefix.
  if (!outcome) return failure("no update is available for this device");
  const std::string version = outcome->manifest.version_text;
  std::atomic<std::uint64_t> downloaded = 0;
  // The counter is read when the stage is sent, not when the lambda is made. The received total
  // also stands in as the content length, so both figures agree even when the server announced
  // none.
  const auto at_final_total = [&](AppUpdateStage stage) {
    const std::uint64_t total = downloaded.load();
    return AppUpdateProgress{
        .event = stage, .content_length = total, .downloaded = total, .version = version};
  };

  send_progress(shell, AppUpdateProgress{.event = AppUpdateStage::started, .version = version});
  // The steps sit in a lambda so that an early return from any of them reaches the one place below
  // that adds the error prefix.
  const auto install = [&]() -> Status {
    std::string package = QV_TRY(download_package(*outcome, shell, downloaded));
    send_progress(shell, at_final_total(AppUpdateStage::installing));
    // The signature covers the complete package and must be checked before the launcher gets it; a
    // mismatch returns here and no installer starts. The package is moved away only afterwards.
    QV_TRY_STATUS(
        verify_update_signature(package, outcome->package.signature, outcome->updater.public_key));
    QV_TRY_STATUS(launcher.start_installer(std::move(package), outcome->updater.install_mode));
    // The installer replaces the program and starts it again; this one must not linger.
    shell.exit(0);
    return {};
  };
  if (Status installed = install(); !installed) {
    return failure("failed to install update: " + installed.error());
  }
  send_progress(shell, at_final_total(AppUpdateStage::finished));
  return version;
}

}  // namespace qv::app
