// The WebDAV snapshot file: one indented JSON document holding a consistent copy of the
// workspace database in base64, the whole settings document and the vault's sealed secrets.
// The upload writes one as it sends it (snapshot_stream.h); the reader takes one back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/records/record_reader.h"
#include "support/result.h"
#include "sync/secret_sealing.h"
#include "workspace/settings_document_json.h"

namespace qv::sync {

inline constexpr std::string_view kSnapshotDatabaseFileName = "tessmire.db";
inline constexpr std::string_view kSnapshotDatabaseEncoding = "base64";

struct SnapshotDatabase {
  std::string file_name;
  std::string encoding;
  std::string bytes_base64;
};

struct WebdavSnapshotEnvelope {
  std::uint32_t schema_version = 1;
  std::string app_version;
  std::uint64_t created_at_epoch_ms = 0;
  std::string snapshot_name;
  SnapshotDatabase database;
  workspace::WorkspaceSettingsDocument workspace_settings;
  EncryptedSecretBundle encrypted_secrets;
};

constexpr auto describe_record(std::type_identity<SnapshotDatabase>) {
  using R = SnapshotDatabase;
  return record_description<R>("SnapshotDatabase", member("fileName", &R::file_name),
                               member("encoding", &R::encoding),
                               member("bytesBase64", &R::bytes_base64));
}

constexpr auto describe_record(std::type_identity<WebdavSnapshotEnvelope>) {
  using R = WebdavSnapshotEnvelope;
  return record_description<R>(
      "WebdavSnapshotEnvelope", member("schemaVersion", &R::schema_version),
      member("appVersion", &R::app_version), member("createdAtEpochMs", &R::created_at_epoch_ms),
      member("snapshotName", &R::snapshot_name), member("database", &R::database),
      member("workspaceSettings", &R::workspace_settings),
      member("encryptedSecrets", &R::encrypted_secrets));
}

// The compact text of a settings document whose hash the sealed secrets carry.
std::string settings_digest_text(const workspace::WorkspaceSettingsDocument& document);

// Two-space indented, no line feed at the end.
std::string snapshot_envelope_to_pretty_json(const WebdavSnapshotEnvelope& envelope);
Result<WebdavSnapshotEnvelope> parse_webdav_snapshot_envelope(std::string_view bytes);

}  // namespace qv::sync
