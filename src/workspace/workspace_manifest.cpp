/*
 * Turns the workspace manifest into JSON text and back, and puts it on disk. Reading hands the
 * text to the generic record reader, which takes the members from describe_record; writing goes
 * through write_json into an indented text that replaces the file. The two directions keep
 * separate lists of members, so a field added or renamed must change in both, or a manifest
 * written here no longer reads back.
 */
#include "workspace/workspace_manifest.h"

#include "support/atomic_write.h"
#include "support/json_writer.h"
#include "support/records/record_reader.h"
#include "workspace/workspace_messages.h"

namespace qv::workspace {

constexpr auto describe_record(std::type_identity<WorkspaceManifest>) {
  using R = WorkspaceManifest;
  // The array form carries no member names, so the order here is part of the format and not a
  // matter of style.
  return record_description<R>(
      "WorkspaceManifest", member("schemaVersion", &R::schema_version),
      member("workspaceId", &R::workspace_id), member("createdAtEpochMs", &R::created_at_epoch_ms),
      member("lastOpenedAtEpochMs", &R::last_opened_at_epoch_ms),
      member("databaseRelPath", &R::database_rel_path),
      member("secureSettingsRelPath", &R::secure_settings_rel_path),
      member("documentsRelPath", &R::documents_rel_path),
      member("exportsRelPath", &R::exports_rel_path),
      member("importsRelPath", &R::imports_rel_path), member("cacheRelPath", &R::cache_rel_path),
      member("manifestsRelPath", &R::manifests_rel_path));
}

void write_json(JsonWriter& out, const WorkspaceManifest& manifest) {
  JsonObjectWriter object(out);
  object.member("schemaVersion", manifest.schema_version);
  object.member("workspaceId", manifest.workspace_id);
  object.member("createdAtEpochMs", manifest.created_at_epoch_ms);
  object.member("lastOpenedAtEpochMs", manifest.last_opened_at_epoch_ms);
  object.member("databaseRelPath", manifest.database_rel_path);
  object.member("secureSettingsRelPath", manifest.secure_settings_rel_path);
  object.member("documentsRelPath", manifest.documents_rel_path);
  object.member("exportsRelPath", manifest.exports_rel_path);
  object.member("importsRelPath", manifest.imports_rel_path);
  object.member("cacheRelPath", manifest.cache_rel_path);
  object.member("manifestsRelPath", manifest.manifests_rel_path);
}

// Knows only the text, so no path is added to an error here; a caller that wants the file named
// adds it.
Result<WorkspaceManifest> parse_workspace_manifest(std::string_view text) {
  return read_json_text_as<WorkspaceManifest>(text);
}

Status serialize_workspace_manifest(const std::filesystem::path& path,
                                    const WorkspaceManifest& manifest) {
  // Replaced atomically: a torn manifest would make every later bootstrap fail.
  if (auto written = replace_file_atomically(path, write_indented_json(manifest)); !written) {
    // The write's own error fills {cause}, so the caller gets one finished message that already
    // names the file.
    return failure(
        fill_message(kWriteManifestFailed, {{"path", path.native()}, {"cause", written.error()}}));
  }
  return {};
}

}  // namespace qv::workspace
