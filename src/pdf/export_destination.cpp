#include "pdf/export_destination.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "support/os_error.h"
#include "support/private_files.h"

namespace qv::pdf {

Result<ExportDestination> resolve_export_destination(const std::filesystem::path& path) {
  ExportDestination target{path, std::nullopt};
  std::error_code error;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
    // A link to a file not yet there gets that file; the chain is followed to its end.
    target.file = std::filesystem::weakly_canonical(path, error);
    if (error) return failure(error.message());
  }
  struct stat metadata {};
  if (::stat(target.file.c_str(), &metadata) != 0) {
    if (errno == ENOENT) {
      target.mode = user_file_mode();
      return target;
    }
    return failure(os_error_text(errno));
  }
  // The write bits decide even for a process that may write anything: a file made read-only
  // is one its owner asked to keep.
  if ((metadata.st_mode & 0222) == 0 || ::access(target.file.c_str(), W_OK) != 0) {
    return failure(os_error_text(EACCES));
  }
  target.mode = metadata.st_mode & 07777;
  return target;
}

}  // namespace qv::pdf
