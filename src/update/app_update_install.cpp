/*
 * Carries an offered update from a fresh check to a started installer. The package is streamed
 * chunk by chunk into a temporary folder, its signature is checked on the finished file, and then
 * the launcher gets it. One byte counter serves the size limit, the progress reports and the
 * closing totals, so it lives in the outermost function and is passed down. Failures after the
 * Started report gain the install prefix; earlier ones keep their own wording.
 */
#include "update/app_update_install.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/http_client.h"
#include "update/app_update_check.h"
#include "update/app_update_records.h"
#include "update/app_update_signature.h"
#include "update/update_messages.h"

namespace qv::update {
namespace {

// A Content-Length that is a plain decimal number, with an optional leading "+".
std::optional<std::uint64_t> announced_length(const std::optional<std::string>& header) {
  if (!header) return std::nullopt;
  std::string_view digits = *header;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be consumed. "+1024" gives 1024, but "++1" and "-1" give nothing, as
  // from_chars takes no sign for an unsigned value. "12 bytes" stops early and a number beyond 64
  // bits sets the error; either way the length counts as unknown and the download goes on.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

void send_progress(platform::Shell& shell, const AppUpdateProgress& progress) {
  shell.emit(std::string(kAppUpdateProgressEvent), write_compact_json(progress));
}

// A private folder for one download; it goes with everything in it when the install ends,
// since the launcher starts the installer from a copy of its own.
class DownloadFolder {
 public:
  DownloadFolder() = default;
  DownloadFolder(const DownloadFolder&) = delete;
  DownloadFolder& operator=(const DownloadFolder&) = delete;
  ~DownloadFolder() {
    std::error_code ignored;
    // The path is still empty when create() failed or was not called, so there is nothing to
    // remove.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  Status create() {
    std::string name =
        (std::filesystem::temp_directory_path() / "quorvane-package-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the path is stored only after it succeeds and the
    // name is real.
    if (::mkdtemp(name.data()) == nullptr) {
      return failure(fill_message(kPackageFolderFailed, "cause", std::strerror(errno)));
    }
    path_ = name;
    return {};
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Closes the descriptor on early failures as well; the -1 of a failed mkstemp is skipped.
struct DescriptorCloser {
  int fd;
  ~DescriptorCloser() {
    if (fd >= 0) ::close(fd);
  }
};

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      return failure(fill_message(kPackageWriteFailed, "cause", std::strerror(errno)));
    }
    // One write may take only part: of 8192 bytes asked, 4096 may go through, and the loop then
    // sends the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Streams the package into a temporary file beside its destination and renames it there once
// whole, so that no more than one piece of it is ever held in memory and a cut-off transfer
// never leaves a file that looks complete.
Result<std::filesystem::path> download_package(const OfferedUpdate& update, platform::Shell& shell,
                                               std::atomic<std::uint64_t>& downloaded,
                                               const std::filesystem::path& folder) {
  const std::filesystem::path destination = folder / "update-package";
  std::string partial = destination.string() + ".XXXXXX";
  DescriptorCloser out{::mkstemp(partial.data())};
  if (out.fd < 0) {
    return failure(
        fill_message(kPackageFileFailed, {{"path", partial}, {"cause", std::strerror(errno)}}));
  }
  const UpdateLimits& limits = update.updater.limits;
  const auto too_large = [&] {
    return failure(
        fill_message(kPackageTooLarge, "limit", std::to_string(limits.max_package_bytes)));
  };
  std::optional<std::uint64_t> content_length;
  http::Request request{
      .url = update.package.url,
      .headers = {{"Accept", "application/octet-stream"},
                  {"User-Agent", updater_user_agent(update.updater)}},
      .connect_timeout = limits.connect,
      .stall_timeout = limits.download_stall,
      .ca_file = update.updater.ca_file,
  };
  request.on_response_head = [&](const http::ResponseHead& head) -> Status {
    if (head.status < 200 || head.status > 299) {
      return failure(fill_message(kDownloadStatus, "status", std::to_string(head.status)));
    }
    content_length = announced_length(head.header("Content-Length"));
    if (content_length && *content_length > limits.max_package_bytes) return too_large();
    return {};
  };
  request.on_body_chunk = [&](std::string_view chunk) -> Status {
    // Checked before the write and against the running total, so a package whose Content-Length is
    // absent or too small is stopped too. With a limit of 100 and 90 bytes stored, a chunk of 10
    // passes and one of 11 fails unwritten.
    if (downloaded.load() + chunk.size() > limits.max_package_bytes) return too_large();
    QV_TRY_STATUS(write_all(out.fd, chunk));
    const std::uint64_t total = downloaded.fetch_add(chunk.size()) + chunk.size();
    send_progress(shell, AppUpdateProgress{.event = AppUpdateStage::progress,
                                           .content_length = content_length,
                                           .downloaded = total});
    return {};
  };
  QV_TRY(http::send(request));
  // Flushed before the rename, so that the final name does not appear while its bytes are still
  // waiting to reach the disk.
  if (::fsync(out.fd) != 0) {
    return failure(fill_message(kPackageWriteFailed, "cause", std::strerror(errno)));
  }
  std::error_code error;
  std::filesystem::rename(partial, destination, error);
  if (error) return failure(fill_message(kPackageKeepFailed, "cause", error.message()));
  return destination;
}

}  // namespace

Result<std::string> install_app_update(const UpdaterEnvironment& environment,
                                       platform::Shell& shell,
                                       platform::InstallerLauncher& launcher) {
  const UpdateCheckOutcome outcome =
      QV_TRY(check_update_candidates(build_updater_candidates(environment)));
  if (!outcome) return failure(std::string(kNoUpdateForDevice));
  const std::string version = outcome->manifest.version_text;
  std::atomic<std::uint64_t> downloaded = 0;
  // Gives the counted bytes as the length too, so the two figures match even when the server
  // announced no length.
  const auto at_final_total = [&](AppUpdateStage stage) {
    const std::uint64_t total = downloaded.load();
    return AppUpdateProgress{
        .event = stage, .content_length = total, .downloaded = total, .version = version};
  };

  send_progress(shell, AppUpdateProgress{.event = AppUpdateStage::started, .version = version});
  DownloadFolder folder;
  // A lambda, so that each early return inside it lands in the one place below that adds the
  // install prefix. The folder is declared outside it and so outlives the installer's start.
  const auto install = [&]() -> Status {
    QV_TRY_STATUS(folder.create());
    const std::filesystem::path package =
        QV_TRY(download_package(*outcome, shell, downloaded, folder.path()));
    send_progress(shell, at_final_total(AppUpdateStage::installing));
    // Must come before the launcher: this ties the downloaded bytes to the configured public key,
    // and a failure here leaves the installer unstarted.
    QV_TRY_STATUS(
        verify_update_signature(package, outcome->package.signature, outcome->updater.public_key));
    QV_TRY_STATUS(launcher.start_installer(package, outcome->updater.install_mode));
    // The installer replaces the program and starts it again; this one must not linger.
    shell.exit(0);
    return {};
  };
  if (Status installed = install(); !installed) {
    return failure(fill_message(kInstallFailed, "cause", installed.error()));
  }
  send_progress(shell, at_final_total(AppUpdateStage::finished));
  return version;
}

}  // namespace qv::update
