/*
 * Writes an export to the file the user chose, either straight into it or through a temporary file
 * that replaces it. The second way first takes a lock and records the temporary's path under a
 * fresh id, and only then writes.
 */
#include "pdf/outside_file_write.h"

#include <fmt/format.h>

#include "pdf/in_place_write.h"
#include "pdf/pdf_work_folders.h"
#include "support/abandoned_temporaries.h"
#include "support/atomic_write.h"
#include "support/ids.h"
#include "support/private_files.h"

namespace qv::pdf {
namespace {

// The record of one replacement's temporary file, removed when it ends however it ends.
struct OutsideTemporaryRecord {
  std::filesystem::path lock;
  std::filesystem::path record;
  ~OutsideTemporaryRecord() {
    std::error_code ignored;
    // The error_code overloads do not throw, and a file that was never made is no error, so this
    // also suits an early return.
    std::filesystem::remove(record, ignored);
    std::filesystem::remove(lock, ignored);
  }
};

}  // namespace

Status replace_outside_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                                       const std::filesystem::path& exports_dir) {
  const std::filesystem::path temporary = atomic_write_temporary_path(file);
  const std::string id = new_uuid_v4();
  // Built before the lock is taken, so each return below cleans up. Being declared before `held`,
  // it is destroyed after it, so the files go once the hold has ended.
  const OutsideTemporaryRecord cleanup{exports_dir / fmt::format("export-file-{}.lock", id),
                                       exports_dir / fmt::format("export-file-{}.path", id)};
  auto held = hold_temporaries(cleanup.lock);
  if (!held) return failure(held.error());
  QV_TRY_STATUS(record_outside_temporary(cleanup.record, temporary));
  // The user's own file, made with the mask the user started the program with.
  return replace_file_atomically_through(file, bytes, temporary, user_file_mode());
}

Status write_export_destination(const ExportDestination& destination, std::string_view bytes,
                                const std::filesystem::path& exports_dir) {
  if (destination.in_place) {
    return write_file_in_place(destination.file,
                               {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  }
  return replace_outside_file_atomically(destination.file, bytes, exports_dir);
}

}  // namespace qv::pdf
