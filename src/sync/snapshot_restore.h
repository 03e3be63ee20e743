// Restoring the workspace from the newest snapshot of the WebDAV folder (latest.json, or the
// newest of the few numbered snapshots tried that verifies when latest.json cannot be
// downloaded or does not parse). The snapshot is streamed to the operation folder under a size
// cap and checked whole first: schema, sealed secrets opened (their key derived while the file
// arrives), the digests they carry compared with the database and settings, the database staged
// there, flushed and checked for integrity. Only then, under the workspace lock and with every
// connection to the workspace database kept out, a backup of the current state is made, the
// journal is written (restore_journal.h), and the database files, the settings and the secrets
// are replaced; a failure, or a crash at the next start, puts the backup back. Success ends in a
// restart of the program instead of a reply.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/app_handle.h"
#include "support/result.h"
#include "sync/secret_sealing.h"
#include "sync/snapshot_envelope.h"
#include "sync/webdav_requests.h"

namespace qv::sync {

// Called after each step with its name: "staged", "journal", "database", "settings",
// "secret-1", "secret-2", … The crash tests' runner ends the process there; the program sets
// none.
using RestoreStepHook = void (*)(std::string_view step);
void set_restore_step_hook(RestoreStepHook hook);

// How many of the newest numbered snapshots a restore tries, newest first, when latest.json
// cannot be downloaded or does not parse.
inline constexpr std::size_t kRestoreFallbackTries = 3;

// Everything but the restart; success means the restored files are in place.
Status restore_webdav_snapshot(platform::AppHandle& app, const WebdavClient& client);

// "backups/pre-webdav-restore-<ms>" with a consistent copy of the database, the settings
// folder and the vault files without device credentials; its path.
Result<std::filesystem::path> create_pre_restore_backup(const std::filesystem::path& workspace_root);

// Files and sub-folders copied, replacing files; a missing source copies nothing.
Status copy_dir_recursive(const std::filesystem::path& source, const std::filesystem::path& target);

// Writes every entry but device credentials; the number written. `written`, when given, hears
// the running count after each write.
Result<std::uint64_t> restore_secrets_from_backup(
    const std::filesystem::path& workspace_root, const std::vector<SecretBackupEntry>& entries,
    const std::function<void(std::uint64_t)>& written = {});

}  // namespace qv::sync
