/*
 * Finds temporary items left by dead processes, using flock as the sign of life. A running
 * operation keeps a lock file's descriptor open; a cleanup lists a folder, groups the items by the
 * UUID in their names, and tries the lock on each regular file of a group. One file that is held
 * keeps its whole group. The two cleanups differ in which groups they consider: one goes by the
 * item names, the other by the presence of a lock file.
 */
#include "support/abandoned_temporaries.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "support/os_error.h"

namespace qv {
namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Matches 36 characters in the 8-4-4-4-12 form, with dashes at offsets 8, 13, 18 and 23; hex
// digits in upper case do not match.
bool is_uuid_at(std::string_view name, std::size_t at) {
  if (at + 36 > name.size()) return false;
  for (std::size_t i = 0; i < 36; ++i) {
    const char c = name[at + i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !is_hex(c)) return false;
  }
  return true;
}

// Whether a process holds the file's lock now. A file that cannot be opened or locked counts
// as held, so that nothing is removed on a doubt.
bool is_held(const std::filesystem::path& file) {
  // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOFOLLOW refuses a symbolic link.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  // A file that has vanished since the listing has no holder.
  if (fd < 0) return errno != ENOENT;
  // If the probe gets the lock, the close below gives it back at once.
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

}  // namespace

TemporariesHold::~TemporariesHold() {
  if (fd_ >= 0) ::close(fd_);
}

Result<TemporariesHold> hold_temporaries(const std::filesystem::path& lock_file) {
  // O_EXCL makes an existing file an error, so a hold never joins another operation's lock file.
  const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return failure(os_error_text(errno));
  hold_open_temporary(fd);
  return TemporariesHold(fd);
}

void hold_open_temporary(int fd) {
  // A fresh file nobody else has open: the lock is granted at once.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

std::string_view temporary_set_id(std::string_view name) {
  // The first match wins: in a name made of "part-", a UUID and ".tmp", the match is at 5.
  for (std::size_t at = 0; at + 36 <= name.size(); ++at) {
    if (is_uuid_at(name, at)) return name.substr(at, 36);
  }
  return {};
}

namespace {

using ItemSets = std::map<std::string, std::vector<std::filesystem::directory_entry>>;

// The items of `folder` whose name `accepted` takes, grouped by the UUID in their names.
ItemSets item_sets(const std::filesystem::path& folder, bool (*accepted)(std::string_view name)) {
  // A listing error ends the loop, and the groups collected so far are still returned.
  std::error_code error;
  ItemSets sets;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const std::string_view id = temporary_set_id(name);
    if (id.empty() || !accepted(name)) continue;
    sets[std::string(id)].push_back(*it);
  }
  return sets;
}

bool is_lock_file(const std::filesystem::directory_entry& item) {
  std::error_code ignored;
  // is_regular_file follows links, so a link to a regular file must be ruled out separately.
  return item.is_regular_file(ignored) && !item.is_symlink(ignored);
}

bool any_held(const std::vector<std::filesystem::directory_entry>& items) {
  return std::ranges::any_of(items, [](const auto& item) {
    return is_lock_file(item) && is_held(item.path());
  });
}

void remove_items(const std::vector<std::filesystem::directory_entry>& items,
                  void (*before_removal)(const std::filesystem::path& item)) {
  for (const auto& item : items) {
    if (before_removal != nullptr) before_removal(item.path());
    std::error_code ignored;
    std::filesystem::remove_all(item.path(), ignored);
  }
}

}  // namespace

void remove_abandoned_temporaries(const std::filesystem::path& folder,
                                  bool (*is_temporary)(std::string_view name),
                                  void (*before_removal)(const std::filesystem::path& item)) {
  for (const auto& [id, items] : item_sets(folder, is_temporary)) {
    if (!any_held(items)) remove_items(items, before_removal);
  }
}

void remove_unfinished_sets(const std::filesystem::path& folder,
                            bool (*is_lock_name)(std::string_view name)) {
  // Every name is accepted, so the group holds the finished items beside the lock file and they
  // are removed together.
  for (const auto& [id, items] : item_sets(folder, [](std::string_view) { return true; })) {
    const bool unfinished = std::ranges::any_of(items, [&](const auto& item) {
      return is_lock_name(item.path().filename().native()) && is_lock_file(item);
    });
    if (unfinished && !any_held(items)) remove_items(items, nullptr);
  }
}

}  // namespace qv
