/*
 * Reads and writes the vault's two JSON documents. Both readers go through one template and both
 * savers through one whole-file writer, so failures carry the same path and cause wording for
 * either file. A save stamps the document, turns it into text and then replaces the file; the
 * fallback's text passes a plaintext check on the way. Loading treats a missing file differently
 * for each: a new manifest is written to disk, while a new fallback document exists only in
 * memory.
 */
#include "workspace/vault_files.h"

#include <system_error>

#include "support/atomic_write.h"
#include "support/clock.h"
#include "support/directories.h"
#include "support/file_text.h"
#include "workspace/workspace_file_lock.h"
#include "workspace/workspace_files.h"
#include "workspace/workspace_messages.h"

namespace qv::workspace {
namespace {

// Reading and parsing fail with different messages, so a caller can tell an unreadable file from
// one whose content is not a valid Document. The parser's own message is kept as the cause.
template <typename Document>
Result<Document> read_vault_document(const std::filesystem::path& path) {
  auto text = read_utf8_file(path);
  if (!text) {
    return failure(
        fill_message(kReadFileFailed, {{"path", path.string()}, {"cause", text.error()}}));
  }
  auto document = read_json_text_as<Document>(*text);
  if (!document) {
    return failure(
        fill_message(kParseFileFailed, {{"path", path.string()}, {"cause", document.error()}}));
  }
  return document;
}

Result<std::uint64_t> now_for_stamp() { return static_cast<std::uint64_t>(QV_TRY(now_epoch_ms())); }

// The file is replaced as a whole (temporary file, then rename) so that a failed or interrupted
// save cannot leave a truncated vault file behind.
Status write_vault_file(const std::filesystem::path& path, Result<std::string> bytes) {
  QV_TRY_STATUS(ensure_parent_directory(path));
  // The text arrives as a Result so that a failed or refused serialization is reported here with
  // the path. It returns before the replacement, which leaves an existing file as it was; the
  // parent folder may already have been created.
  if (!bytes) {
    return failure(
        fill_message(kSerializeFileFailed, {{"path", path.string()}, {"cause", bytes.error()}}));
  }
  if (auto written = replace_file_atomically(path, *bytes); !written) {
    return failure(
        fill_message(kWriteFileFailed, {{"path", path.string()}, {"cause", written.error()}}));
  }
  return {};
}

}  // namespace

std::filesystem::path secrets_manifest_path(const std::filesystem::path& workspace) {
  return workspace / kSecretsManifestFile;
}

std::filesystem::path vault_fallback_path(const std::filesystem::path& workspace) {
  return workspace / kVaultFallbackFile;
}

// Uses the overload that reports through an error code, so a lookup failure gives false instead of
// throwing. A link is followed to its target, and a folder at this path counts as existing too.
bool vault_file_exists(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  return !error && std::filesystem::exists(status);
}

Result<SecretsManifestDocument> read_secrets_manifest_file(const std::filesystem::path& path) {
  return read_vault_document<SecretsManifestDocument>(path);
}

Result<VaultFallbackDocument> read_vault_fallback_file(const std::filesystem::path& path) {
  return read_vault_document<VaultFallbackDocument>(path);
}

Result<SecretsManifestDocument> load_secrets_manifest(const std::filesystem::path& workspace) {
  const auto path = secrets_manifest_path(workspace);
  // Held while the manifest is created, so that another process's first write is not replaced.
  const auto files = QV_TRY(lock_workspace_files(workspace));
  // Only a manifest that is not there at all is created: one behind a link loop or an unreadable
  // folder still names the vault's entries and must not be replaced by an empty one.
  auto present = file_is_present(path);
  if (!present) {
    return failure(
        fill_message(kReadFileFailed, {{"path", path.string()}, {"cause", present.error()}}));
  }
  if (*present) return read_secrets_manifest_file(path);
  SecretsManifestDocument manifest;
  manifest.warnings = {std::string(kVaultUnconfiguredWarning),
                       std::string(kVaultNoPlaintextWarning)};
  manifest.updated_at_epoch_ms = QV_TRY(now_for_stamp());
  // Runs while the lock is still held. If the new manifest cannot be saved the load fails as well,
  // so no caller works with a manifest that is not on disk.
  QV_TRY_STATUS(save_secrets_manifest(workspace, manifest));
  return manifest;
}

Status save_secrets_manifest(const std::filesystem::path& workspace,
                             SecretsManifestDocument& manifest) {
  // The stamp goes into the caller's own object, which therefore matches the file after a
  // successful save. When the clock fails nothing is written; when the write fails the object
  // already carries the new stamp.
  manifest.updated_at_epoch_ms = QV_TRY(now_for_stamp());
  return write_vault_file(secrets_manifest_path(workspace), write_indented_json(manifest));
}

Result<VaultFallbackDocument> load_vault_fallback(const std::filesystem::path& workspace) {
  const auto path = vault_fallback_path(workspace);
  if (vault_file_exists(path)) return read_vault_fallback_file(path);
  VaultFallbackDocument fallback;
  // With no file there is no stored stamp, so the document carries the time of this call, and a
  // later call gives a later one until a save creates the file.
  fallback.updated_at_epoch_ms = QV_TRY(now_for_stamp());
  return fallback;
}

Status save_vault_fallback(const std::filesystem::path& workspace,
                           VaultFallbackDocument& fallback) {
  fallback.updated_at_epoch_ms = QV_TRY(now_for_stamp());
  return write_vault_file(vault_fallback_path(workspace), write_vault_fallback_json(fallback));
}

Result<std::string> write_vault_fallback_json(const VaultFallbackDocument& fallback) {
  for (const auto& [key, entry] : fallback.entries) {
    // One plaintext entry refuses the whole document, before any text is produced. The message
    // names the key and leaves out the value.
    if (entry.encoding == VaultValueEncoding::utf8_plaintext) {
      return failure(fill_message(kPlaintextInFile, "key", key));
    }
  }
  return write_indented_json(fallback);
}

}  // namespace qv::workspace
