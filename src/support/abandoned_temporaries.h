// Temporary items that a killed operation left behind. Every temporary file or folder an
// operation makes carries a UUID in its name, and while the operation runs it holds a lock on
// one regular file of the items sharing that UUID (the temporary file itself, or a lock file
// beside a set of them). The system drops the lock when the process ends however it ends, so
// at the next start an item whose set no process holds belongs to a dead operation and goes.
#pragma once

#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace qv {

// Holds the lock of one set of temporary items while it lives.
class TemporariesHold {
 public:
  explicit TemporariesHold(int fd) : fd_(fd) {}
  TemporariesHold(TemporariesHold&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  TemporariesHold& operator=(TemporariesHold&&) = delete;
  TemporariesHold(const TemporariesHold&) = delete;
  TemporariesHold& operator=(const TemporariesHold&) = delete;
  ~TemporariesHold();

 private:
  int fd_;
};

// Creates the lock file `lock_file` (its name holds the set's UUID) and locks it; the caller
// removes the file with the set. The bare cause on failure.
Result<TemporariesHold> hold_temporaries(const std::filesystem::path& lock_file);

// Locks the open file `fd` as its own set; for a temporary file that is its own lock.
void hold_open_temporary(int fd);

// The UUID in a temporary item's name, or empty when it has none.
std::string_view temporary_set_id(std::string_view name);

// Removes from `folder` every item whose name `is_temporary` accepts and whose set no process
// holds, ignoring every error; nothing else in the folder is looked at. `before_removal`, when
// given, sees each such item first (a record naming a temporary file elsewhere).
void remove_abandoned_temporaries(
    const std::filesystem::path& folder, bool (*is_temporary)(std::string_view name),
    void (*before_removal)(const std::filesystem::path& item) = nullptr);

// Removes from `folder` every set of items that still holds its lock file (a name `is_lock_name`
// accepts) while no process holds that set: the sets of operations that died before they were
// whole, for operations whose finished items stay and which remove their lock file once the
// items are whole. Ignores every error.
void remove_unfinished_sets(const std::filesystem::path& folder,
                            bool (*is_lock_name)(std::string_view name));

}  // namespace qv
