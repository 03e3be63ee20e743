#include "pdf/export_destination.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "support/file_text.h"
#include "support/os_error.h"
#include "support/private_files.h"

namespace qv::pdf {
namespace {

// The system's own bound on the links one lookup follows.
constexpr int kMostLinksFollowed = 40;

// The last name of a chain of links: what a write through the path reaches, also when that is
// missing (a dangling link), where a canonical path would stop at the link itself.
Result<std::filesystem::path> link_chain_end(const std::filesystem::path& link) {
  std::filesystem::path current = link;
  for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(current, error);
    if (error) return failure(error.message());
    current = next.is_absolute() ? next : current.parent_path() / next;
    struct stat metadata {};
    if (::lstat(current.c_str(), &metadata) != 0) {
      if (errno == ENOENT) return current;
      return failure(os_error_text(errno));
    }
    if (!S_ISLNK(metadata.st_mode)) return current;
  }
  return failure(os_error_text(ELOOP));
}

}  // namespace

Result<ExportDestination> resolve_export_destination(const std::filesystem::path& path) {
  ExportDestination target{path, std::nullopt};
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0) {
    if (errno != ENOENT) return failure(os_error_text(errno));
    // A new export gets the mode the user's own mask gives, not the workspace's private one.
    target.mode = user_file_mode();
    return target;
  }
  if (S_ISLNK(own.st_mode)) target.file = QV_TRY(link_chain_end(path));
  struct stat metadata {};
  if (::stat(target.file.c_str(), &metadata) != 0) {
    if (errno == ENOENT) {
      target.mode = user_file_mode();
      return target;
    }
    return failure(os_error_text(errno));
  }
  if (S_ISDIR(metadata.st_mode)) return failure(os_error_text(EISDIR));
  if (!S_ISREG(metadata.st_mode)) return failure(kNotARegularFile);
  // The write bits decide even for a process that may write anything: a file made read-only
  // is one its owner asked to keep.
  if ((metadata.st_mode & 0222) == 0 || ::access(target.file.c_str(), W_OK) != 0) {
    return failure(os_error_text(EACCES));
  }
  target.mode = metadata.st_mode & 07777;
  target.in_place = ::access(target.file.parent_path().c_str(), W_OK) != 0;
  return target;
}

}  // namespace qv::pdf
