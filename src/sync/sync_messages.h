#pragma once
// The sync's failures as the user reads them, in one list: the WebDAV settings, the connection
// test, and the snapshots' upload and restore. The interface words every message here in each
// of its languages, keyed by the text itself, and its tests read this file: a message added
// here without its wording there fails them. "{name}" marks a part filled in when the failure
// happens (qv::fill_message).

#include <string_view>

// The failures of any file (open, read, write, remove a path) are the file list's.
#include "support/file_messages.h"
#include "support/message_fill.h"

namespace qv::sync {

// The settings.
inline constexpr std::string_view kServerUrlRequired = "WebDAV server URL is required";
inline constexpr std::string_view kServerUrlHoldsPassword =
    "WebDAV server URL must not hold a password: enter the user name and the password in their own fields";
inline constexpr std::string_view kRemoteFolderLeavesBase =
    "WebDAV remote folder must not contain \".\" or \"..\" segments: it must stay below the server address";
inline constexpr std::string_view kPasswordNotConfigured = "WebDAV password is not configured";
inline constexpr std::string_view kServerUrlNotConfigured = "WebDAV server URL is not configured";

// The requests: a transport failure ("{cause}") or a status the request does not accept.
inline constexpr std::string_view kAnswerTooLarge =
    "the answer to {method} {url} is larger than {limit} bytes";
inline constexpr std::string_view kProbeFolderFailed = "failed to probe WebDAV collection: {cause}";
inline constexpr std::string_view kProbeFolderStatus =
    "probe WebDAV collection failed with HTTP {status}";
inline constexpr std::string_view kCreateFolderFailed =
    "failed to create WebDAV collection: {cause}";
inline constexpr std::string_view kVerifyFolderFailed =
    "failed to verify WebDAV collection: {cause}";
inline constexpr std::string_view kCreateFolderRefused =
    "failed to create WebDAV collection '{folder}' — ensure the folder exists on the server and you have write permission (HTTP {status})";
inline constexpr std::string_view kNoWebdavFolder =
    "no WebDAV folder at {url}: the server does not accept WebDAV requests (HTTP {status})";
inline constexpr std::string_view kProbeBodyRefused =
    "the WebDAV server at {url} refused the folder probe's XML request (HTTP {status})";
inline constexpr std::string_view kListFolderFailed = "failed to list WebDAV collection: {cause}";
inline constexpr std::string_view kListFolderStatus =
    "list WebDAV collection failed with HTTP {status}";
inline constexpr std::string_view kUploadSnapshotFailed =
    "failed to upload WebDAV snapshot: {cause}";
inline constexpr std::string_view kUploadSnapshotStatus =
    "upload WebDAV snapshot failed with HTTP {status}";
inline constexpr std::string_view kDeleteFileFailed = "failed to delete WebDAV file: {cause}";
inline constexpr std::string_view kDeleteFileStatus = "delete WebDAV file failed with HTTP {status}";

// The connection test.
inline constexpr std::string_view kCredentialsRefused =
    "WebDAV server refused the credentials or access for {url} (HTTP {status})";
inline constexpr std::string_view kWriteTestFileFailed = "failed to write WebDAV test file: {cause}";
inline constexpr std::string_view kWriteTestFileStatus =
    "write WebDAV test file failed with HTTP {status}";
inline constexpr std::string_view kDeleteTestFileFailed =
    "failed to delete WebDAV test file: {cause}";
inline constexpr std::string_view kDeleteTestFileStatus =
    "failed to delete WebDAV test file: HTTP {status}";

// The sealed secrets.
inline constexpr std::string_view kRandomBytesFailed =
    "failed to draw random bytes for the secret payload";
inline constexpr std::string_view kDeriveKeyFailed = "failed to derive snapshot key: {cause}";
inline constexpr std::string_view kEncryptSecretsFailed = "failed to encrypt secret payload";
inline constexpr std::string_view kUnsupportedSealing =
    "unsupported snapshot secret encryption metadata";
inline constexpr std::string_view kDecodeSaltFailed = "failed to decode snapshot salt: {cause}";
inline constexpr std::string_view kDecodeNonceFailed = "failed to decode snapshot nonce: {cause}";
inline constexpr std::string_view kNonceLength = "snapshot nonce has invalid length";
inline constexpr std::string_view kDecodeCiphertextFailed =
    "failed to decode snapshot ciphertext: {cause}";
inline constexpr std::string_view kWrongPasswordOrCorrupted =
    "backup password is incorrect or the secret payload is corrupted";
inline constexpr std::string_view kParseSecretsFailed =
    "failed to parse decrypted secret payload: {cause}";
inline constexpr std::string_view kInvalidBase64 = "invalid base64 text of {length} characters";

// The upload's snapshot.
inline constexpr std::string_view kOpenDatabaseCopyFailed =
    "failed to open the snapshot's database copy: {cause}";
inline constexpr std::string_view kReadDatabaseCopyFailed =
    "failed to read the snapshot's database copy: {cause}";
inline constexpr std::string_view kHashDatabaseCopyFailed =
    "failed to hash the snapshot's database copy";
inline constexpr std::string_view kDatabaseCopyEndedEarly = "the snapshot's database copy ended early";
inline constexpr std::string_view kNoPlaceForDatabase =
    "failed to write the snapshot: no place for the database";
inline constexpr std::string_view kSealedPartChangedLength =
    "failed to write the snapshot: its sealed part changed length";

// The restore's download and checks.
inline constexpr std::string_view kSnapshotTooLarge =
    "WebDAV snapshot is larger than {limit} bytes, the most a restore accepts";
inline constexpr std::string_view kDownloadSnapshotFailed =
    "failed to download WebDAV snapshot: {cause}";
inline constexpr std::string_view kDownloadSnapshotStatus =
    "download WebDAV snapshot failed with HTTP {status}";
inline constexpr std::string_view kReadSnapshotBodyFailed =
    "failed to read WebDAV snapshot body: {cause}";
inline constexpr std::string_view kEnvelopeTooLarge =
    "the snapshot's content besides the database is larger than {limit} bytes, the most a restore accepts";
inline constexpr std::string_view kDatabaseDigestFailed = "the database's SHA-256 could not be taken";
inline constexpr std::string_view kParseSnapshotFailed = "failed to parse WebDAV snapshot: {cause}";
inline constexpr std::string_view kUnsupportedSchema =
    "unsupported WebDAV snapshot schema version {version}";
inline constexpr std::string_view kSnapshotNotAuthenticated =
    "snapshot is not authenticated: its sealed secrets carry no database or settings digest";
inline constexpr std::string_view kIncompatibleDatabasePayload =
    "snapshot database payload is not compatible with this app";
inline constexpr std::string_view kDecodeDatabaseFailed =
    "failed to decode snapshot database: {cause}";
inline constexpr std::string_view kDatabaseDigestMismatch =
    "snapshot database does not match its sealed digest";
inline constexpr std::string_view kSettingsDigestMismatch =
    "snapshot settings do not match their sealed digest";
inline constexpr std::string_view kOpenSnapshotDatabaseFailed =
    "snapshot database cannot be opened: {cause}";
inline constexpr std::string_view kSnapshotIntegrityFailed =
    "snapshot database failed its integrity check: {cause}";
// A broken latest.json ("{latest}") and why no numbered snapshot stood in for it.
inline constexpr std::string_view kNoStandInListed =
    "{latest}; no older snapshot could stand in for it: {cause}";
inline constexpr std::string_view kNoStandInHeld =
    "{latest}; no older snapshot could stand in for it: the folder holds none";
inline constexpr std::string_view kNoStandInVerified =
    "{latest}; no older snapshot could stand in for it: {tries} tried, the last {name}: {cause}";

// The restore's backup, journal and undo.
inline constexpr std::string_view kUndoFailed = "{cause}; putting back the backup {path} failed: {undo}";
inline constexpr std::string_view kJournalDamaged = "the restore journal {path} is damaged";
inline constexpr std::string_view kPreviousSecretsMissing =
    "the previous secrets of the restore are missing";
inline constexpr std::string_view kCreateRestoreBackupFailed =
    "failed to create pre-restore backup directory {path}: {cause}";
inline constexpr std::string_view kWriteRestoreBackupFailed =
    "failed to write pre-restore database backup: {cause}";
inline constexpr std::string_view kCreateBackupFolderFailed =
    "failed to create backup directory {path}: {cause}";
inline constexpr std::string_view kReadFolderFailed = "failed to read directory {path}: {cause}";
inline constexpr std::string_view kReadFolderEntryFailed = "failed to read directory entry: {cause}";

// A file of the restore's own: the staged database, the backup, the operation folder.

}  // namespace qv::sync
