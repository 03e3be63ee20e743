/*
 * Narrows the process's umask and keeps the mask it replaced in an atomic, from which the user's
 * file mode and the later restore are worked out. Until a mask is remembered, the readers use the
 * one in force and the restore does nothing. Apart from that state, remove_shared_access strips
 * permissions from a tree that already exists.
 */
#include "support/private_files.h"

#include <sys/stat.h>

#include <atomic>
#include <system_error>

namespace qv {
namespace {

constexpr mode_t kPrivateMask = 077;
// Lies above the nine permission bits umask returns, so it cannot be mistaken for a real mask.
constexpr mode_t kNoMaskYet = 01000;

std::atomic<mode_t> starting_mask{kNoMaskYet};

mode_t mask_in_force() {
  // umask can only be read by setting it, so the old mask goes back at once.
  const mode_t mask = ::umask(kPrivateMask);
  ::umask(mask);
  return mask;
}

void remove_shared_bits(const std::filesystem::path& item) {
  std::error_code ignored;
  std::filesystem::permissions(
      item, std::filesystem::perms::group_all | std::filesystem::perms::others_all,
      std::filesystem::perm_options::remove | std::filesystem::perm_options::nofollow, ignored);
}

}  // namespace

void make_new_files_private() {
  const mode_t mask = ::umask(kPrivateMask);
  mode_t expected = kNoMaskYet;
  // Only the first call stores: a second would get 077 back and overwrite the user's mask with it.
  starting_mask.compare_exchange_strong(expected, mask);
}

mode_t user_file_mask() {
  const mode_t mask = starting_mask.load();
  return mask == kNoMaskYet ? mask_in_force() : mask;
}

// A starting mask of 022 gives 0666 & ~022 = 0644.
mode_t user_file_mode() { return 0666 & ~user_file_mask(); }

void restore_user_file_mask() {
  const mode_t mask = starting_mask.load();
  if (mask != kNoMaskYet) ::umask(mask);
}

void remove_shared_access(const std::filesystem::path& folder) {
  std::error_code error;
  // The iterator would open a linked root's target, so a link is turned away before anything is
  // changed.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(folder, error))) return;
  remove_shared_bits(folder);
  for (std::filesystem::recursive_directory_iterator
           it(folder, std::filesystem::directory_options::skip_permission_denied, error),
       end;
       !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (!it->is_symlink(ignored)) remove_shared_bits(it->path());
  }
}

}  // namespace qv
