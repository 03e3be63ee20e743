/*
 * Keeps the settings file consistent while several threads and processes use it. The public load,
 * save and modify functions take the process mutex, then the workspace's file lock, and hand over
 * to the unlocked helpers, which do the file work. Modify joins both helpers under one hold of the
 * locks, and the other readers go through load. Parsing and serializing touch no file and need no
 * lock.
 */
#include "workspace/settings_store.h"

#include <mutex>

#include "support/atomic_write.h"
#include "support/clock.h"
#include "support/directories.h"
#include "support/file_text.h"
#include "support/unicode_trim.h"
#include "workspace/settings_document_json.h"
#include "workspace/workspace_file_lock.h"
#include "workspace/workspace_files.h"
#include "workspace/workspace_messages.h"

namespace qv::workspace {
namespace {

// Orders the writers of this process: without it two load-change-save sequences on different
// threads could each save a document loaded before the other's change, silently undoing it.
std::mutex& settings_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Takes no lock itself: the caller must hold both. The document comes by value, so the new stamp
// lands on this copy only.
Status save_unlocked(const std::filesystem::path& workspace_root,
                     WorkspaceSettingsDocument document) {
  document.updated_at_epoch_ms = static_cast<std::uint64_t>(QV_TRY(now_epoch_ms()));
  const std::filesystem::path path = workspace_settings_path(workspace_root);
  // The folder must exist before the replacement, as the first save in a new workspace may find
  // none.
  QV_TRY_STATUS(ensure_parent_directory(path));
  // Replaced atomically, so a crash or a full disk never leaves a half-written document that
  // would make every later load fail.
  if (auto written = replace_file_atomically(path, serialize_settings_document_indented(document));
      !written) {
    return failure(
        fill_message(kWriteFileFailed, {{"path", path.native()}, {"cause", written.error()}}));
  }
  return {};
}

// Also needs both locks held, since a missing file makes this a writer.
Result<WorkspaceSettingsDocument> load_unlocked(const std::filesystem::path& workspace_root) {
  const std::filesystem::path path = workspace_settings_path(workspace_root);
  // Saving the defaults over anything but a name that is not there would replace it.
  auto present = file_is_present(path);
  // Failing to find out whether the file exists is an error, not an absence.
  if (!present) {
    return failure(
        fill_message(kReadFileFailed, {{"path", path.native()}, {"cause", present.error()}}));
  }
  if (!*present) {
    const auto now = static_cast<std::uint64_t>(QV_TRY(now_epoch_ms()));
    WorkspaceSettingsDocument document = default_settings_document(now);
    QV_TRY_STATUS(save_unlocked(workspace_root, document));
    return document;
  }
  auto text = read_utf8_file(path);
  if (!text) {
    return failure(
        fill_message(kReadFileFailed, {{"path", path.native()}, {"cause", text.error()}}));
  }
  // A file that does not parse is reported and left as it is; defaults are written only for an
  // absent one.
  auto document = parse_workspace_settings_document(*text);
  if (!document) {
    return failure(
        fill_message(kParseFileFailed, {{"path", path.native()}, {"cause", document.error()}}));
  }
  return document;
}

}  // namespace

std::filesystem::path workspace_settings_path(const std::filesystem::path& workspace_root) {
  return workspace_root / kSettingsFile;
}

Result<WorkspaceSettingsDocument> load_workspace_settings(
    const std::filesystem::path& workspace_root) {
  std::lock_guard lock(settings_mutex());
  // The value is not used again but holds the file lock until the function returns. A plain load
  // needs it too, because it may save the defaults.
  const auto files = QV_TRY(lock_workspace_files(workspace_root));
  return load_unlocked(workspace_root);
}

Status save_workspace_settings(const std::filesystem::path& workspace_root,
                               WorkspaceSettingsDocument document) {
  std::lock_guard lock(settings_mutex());
  const auto files = QV_TRY(lock_workspace_files(workspace_root));
  return save_unlocked(workspace_root, std::move(document));
}

// The mutex is not recursive, so the change function must not call load, save, modify or
// platform_model_setting; it should work only on the document it is given.
Result<WorkspaceSettingsDocument> modify_workspace_settings(
    const std::filesystem::path& workspace_root,
    const std::function<Status(WorkspaceSettingsDocument&)>& change) {
  std::lock_guard lock(settings_mutex());
  const auto files = QV_TRY(lock_workspace_files(workspace_root));
  auto document = QV_TRY(load_unlocked(workspace_root));
  // A failure returns here, before the save, so changes already made to the loaded copy are
  // dropped with it.
  QV_TRY_STATUS(change(document));
  QV_TRY_STATUS(save_unlocked(workspace_root, std::move(document)));
  // The save stamped its own copy and the local document was moved from, so the answer is read
  // back while the locks are still held.
  return load_unlocked(workspace_root);
}

Result<WorkspaceSettingsDocument> parse_workspace_settings_document(std::string_view text) {
  return read_json_text_as<WorkspaceSettingsDocument>(text);
}

std::string serialize_settings_document_indented(const WorkspaceSettingsDocument& document) {
  return write_indented_json(document);
}

std::string settings_document_reply(const WorkspaceSettingsDocument& document) {
  return write_compact_json(document);
}

// A load failure looks the same as no override, so callers cannot tell the two apart.
std::optional<std::string> platform_model_setting(const std::filesystem::path& workspace_root) {
  auto document = load_workspace_settings(workspace_root);
  if (!document) return std::nullopt;
  // This view points into the loaded document, hence the copy into a string on return. A model of
  // only spaces gives none, and " m " gives "m".
  const std::string_view model = support::trim_unicode_whitespace(document->platform.model);
  if (model.empty()) return std::nullopt;
  return std::string(model);
}

}  // namespace qv::workspace
