#include "support/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>
#include <utility>

#include "support/abandoned_temporaries.h"
#include "support/directories.h"
#include "support/file_messages.h"
#include "support/ids.h"
#include "support/os_error.h"

namespace qv {
namespace {

// The longest name of one folder entry the usual file systems take, in bytes.
constexpr std::size_t kLongestFileName = 255;

// Owns a file descriptor for the span of one write.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

struct TemporaryOutcome {
  int error = 0;
  bool created = false;
  // The temporary file, open and locked until it has been renamed into place: while it is
  // held, a start in another process knows that the file is not a dead write's leftover.
  int held = -1;
};

// Creates the temporary file with the permission bits `mode` (a fresh file's when none), writes
// every byte and flushes it.
TemporaryOutcome write_temporary(const std::filesystem::path& temporary, std::string_view bytes,
                                 std::optional<mode_t> mode) {
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.get() < 0) return {errno, false};
  hold_open_temporary(file.get());
  if (mode && ::fchmod(file.get(), *mode) != 0) return {errno, true};
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return {errno, true};
    }
    written += static_cast<std::size_t>(count);
  }
  if (::fsync(file.get()) != 0) return {errno, true};
  return {0, true, file.release()};
}

// Makes the rename itself durable. File systems that cannot flush a folder say EINVAL; the
// rename is then as durable as they allow.
int flush_folder(const std::filesystem::path& folder) {
  FileDescriptor directory(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0) return errno;
  if (::fsync(directory.get()) != 0 && errno != EINVAL) return errno;
  return 0;
}

}  // namespace

bool is_atomic_write_temporary(std::string_view name) {
  constexpr std::string_view suffix = ".tmp";
  if (!name.ends_with(suffix) || name.size() < suffix.size() + 37) return false;
  const std::string_view id = name.substr(name.size() - suffix.size() - 36, 36);
  return name[name.size() - suffix.size() - 37] == '.' && temporary_set_id(id) == id;
}

std::filesystem::path atomic_write_temporary_path(const std::filesystem::path& target) {
  const std::string suffix = "." + new_uuid_v4() + ".tmp";
  std::string stem = target.stem().native();
  // A file name may be as long as the file system allows, and the temporary name beside it
  // must fit too: the stem gives way, cut before a character, never inside one.
  if (stem.size() + suffix.size() > kLongestFileName) {
    std::size_t kept = kLongestFileName - suffix.size();
    while (kept > 0 && (static_cast<unsigned char>(stem[kept]) & 0xC0) == 0x80) --kept;
    stem.resize(kept);
  }
  return target.parent_path() / (stem + suffix);
}

Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  QV_TRY_STATUS(ensure_parent_directory(target));
  if (auto replaced = replace_file_atomically(target, bytes); !replaced) {
    return failure(fill_message(kSaveRecoveryFileFailed, "cause", replaced.error()));
  }
  return {};
}

Status replace_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  return replace_file_atomically_through(target, bytes, atomic_write_temporary_path(target));
}

Status replace_file_atomically_through(const std::filesystem::path& target, std::string_view bytes,
                                       const std::filesystem::path& temporary,
                                       std::optional<mode_t> mode_when_new) {
  // The new file keeps the mode of the one it replaces: a file its owner made private stays so.
  std::optional<mode_t> mode = mode_when_new;
  struct stat metadata {};
  if (::lstat(target.c_str(), &metadata) == 0 && S_ISREG(metadata.st_mode)) {
    mode = metadata.st_mode & 07777;
  }
  const TemporaryOutcome outcome = write_temporary(temporary, bytes, mode);
  const FileDescriptor held(outcome.held);
  int error = outcome.error;
  if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    // The temporary file must not linger after any failed step (but a name someone else
    // created is not ours to remove); a failed unlink changes nothing for the caller.
    if (outcome.created) ::unlink(temporary.c_str());
    return failure(os_error_text(error));
  }
  if (const int flush_error = flush_folder(target.parent_path()); flush_error != 0) {
    return failure(os_error_text(flush_error));
  }
  return {};
}

Status flush_file_to_disk(const std::filesystem::path& file) {
  FileDescriptor opened(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (opened.get() < 0 || ::fsync(opened.get()) != 0) return failure(os_error_text(errno));
  return {};
}

Status flush_folder_to_disk(const std::filesystem::path& folder) {
  if (const int error = flush_folder(folder); error != 0) return failure(os_error_text(error));
  return {};
}

}  // namespace qv
