/*
 * Resolves the cache folders for prints, names the items of a preview, and clears what dead runs
 * left behind. The clean-up recognises leftovers by name prefix, so a prefix changed where items
 * are named must change there too. record_outside_temporary and remove_recorded_temporary are the
 * two ends of one record: the first stores a path, the second reads it back at clean-up.
 */
#include "pdf/pdf_work_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "pdf/in_place_write.h"
#include "pdf/pdf_messages.h"
#include "support/abandoned_temporaries.h"
#include "support/atomic_write.h"
#include "support/directories.h"
#include "support/file_text.h"
#include "support/package_info.h"

namespace qv::pdf {
namespace {

Result<std::filesystem::path> created(std::filesystem::path folder) {
  QV_TRY_STATUS(create_storage_directory(folder));
  return folder;
}

}  // namespace

// An empty XDG_CACHE_HOME fails the first-character test like an unset one. With HOME as "/home/u"
// the base is then "/home/u/.cache".
Result<std::filesystem::path> resolve_app_cache_dir() {
  std::filesystem::path cache_home;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // The base-directory rules ignore a relative XDG_CACHE_HOME.
  if (xdg != nullptr && xdg[0] == '/') {
    cache_home = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      return failure(std::string(kAppCacheDirUnknown));
    }
    cache_home = std::filesystem::path(home) / ".cache";
  }
  return cache_home / std::string(support::kAppIdentifier);
}

Result<std::filesystem::path> resolve_preview_dir() {
  const auto cache = QV_TRY(resolve_app_cache_dir());
  return created(cache / "exports" / "previews");
}

Result<std::filesystem::path> resolve_exports_dir() {
  const auto cache = QV_TRY(resolve_app_cache_dir());
  return created(cache / "exports");
}

PreviewFilePaths preview_file_paths(const std::filesystem::path& preview_dir, std::string_view id) {
  const std::string suffix(id);
  return {preview_dir / ("preview-" + suffix + ".html"),
          preview_dir / ("preview-" + suffix + ".pdf"),
          preview_dir / ("preview-render-profile-" + suffix),
          preview_dir / ("preview-" + suffix + ".lock")};
}

void remove_preview_files(const PreviewFilePaths& paths) {
  std::error_code ignored;
  std::filesystem::remove(paths.html, ignored);
  std::filesystem::remove(paths.pdf, ignored);
  std::filesystem::remove_all(paths.profile_dir, ignored);
  // The lock file goes last, because the preview holds it for as long as the other items exist.
  std::filesystem::remove(paths.lock, ignored);
}

Status record_outside_temporary(const std::filesystem::path& record,
                                const std::filesystem::path& temporary) {
  // The path is stored as its bare native bytes. The clean-up takes the whole content as the path,
  // so an added line feed would become part of the file name.
  const std::string& text = temporary.native();
  return write_file_in_place(record,
                             {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

namespace {

// A dead export's record: the temporary file it names goes, if it is still one.
void remove_recorded_temporary(const std::filesystem::path& item) {
  if (item.extension() != ".path") return;
  const auto text = read_file_bytes(item, 4096);
  if (!text) return;
  const std::filesystem::path temporary(*text);
  // A record alone is not enough to delete a file: the path must be absolute, carry the name
  // pattern of an atomic write's temporary, and be a regular file. lstat looks at a symbolic link
  // itself, so a link is left alone.
  struct stat metadata {};
  if (!temporary.is_absolute() || !is_atomic_write_temporary(temporary.filename().native()) ||
      ::lstat(temporary.c_str(), &metadata) != 0 || !S_ISREG(metadata.st_mode)) {
    return;
  }
  ::unlink(temporary.c_str());
}

}  // namespace

void remove_abandoned_print_files() {
  const auto cache = resolve_app_cache_dir();
  if (!cache) return;
  // One prefix covers all four items of a preview, as the profile directory's name starts with
  // "preview-" too.
  remove_abandoned_temporaries(*cache / "exports" / "previews",
                               [](std::string_view name) { return name.starts_with("preview-"); });
  remove_abandoned_temporaries(
      *cache / "exports",
      [](std::string_view name) {
        return name.starts_with("pdf-export-") || name.starts_with("pdf-render-profile-") ||
               name.starts_with("export-file-");
      },
      remove_recorded_temporary);
}

}  // namespace qv::pdf
