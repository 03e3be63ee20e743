/*
 * Holds constant message templates for the importer's failures and its dry-run verdicts. Each is a
 * view of a string literal, so it stays valid for the whole program and can be passed on without a
 * copy. A caller hands a template to fill_message with values matched by placeholder name, or
 * returns it as it stands when it has no braces, as parse_record does. Texts can nest:
 * importer_readiness picks a verdict, and the staging and migration commands set that verdict into
 * a refusal of their own.
 */
#pragma once
// The import of an earlier version's data: its failures as the user reads them, in one list. The
// interface words every message here in each of its languages, keyed by the text itself, and its
// tests read this file: a message added here without its wording there fails them. "{name}"
// marks a part filled in when the failure happens (qv::fill_message).

#include <string_view>

// The failures of any file (open, read, write, remove a path) are the file list's.
#include "support/file_messages.h"
#include "support/message_fill.h"

namespace qv::importer {

// Says that serialising the local credentials failed. The colon before {cause} is the full-width
// one and belongs to the text.
inline constexpr std::string_view kWriteCredentialsFailed = "序列化本地凭据失败：{cause}";

// Files and folders the import reads, writes and cleans up.
inline constexpr std::string_view kNoParentDirectory = "path has no parent directory: {path}";
// This text and the next differ in a single word, which is all that tells the user which of the
// two folders could not be made.
inline constexpr std::string_view kCreateStagingDirectoryFailed =
    "failed to create staging directory {path}: {cause}";
inline constexpr std::string_view kCreateRollbackDirectoryFailed =
    "failed to create rollback directory {path}: {cause}";

// The dry run and its verdict, which also says why a staging or a migration was refused.
inline constexpr std::string_view kDryRunBlocked =
    "Importer dry-run found blocking issues. Resolve before commit execution.";
// importer_readiness uses this only when no issue is blocking: two warnings alone give this text,
// while two warnings and one blocking issue give kDryRunBlocked.
inline constexpr std::string_view kDryRunReadyWithWarnings =
    "Importer dry-run is ready for staged SQLite execution, but review the warning set before commit.";
// The remaining case in importer_readiness: no blocking issue and a warning count of 0.
inline constexpr std::string_view kDryRunReady =
    "Importer dry-run is ready for staged SQLite execution.";
// {summary} takes a whole verdict sentence. With kDryRunBlocked it reads "importer staging is
// blocked until dry-run passes: Importer dry-run found blocking issues. Resolve before commit
// execution." The command decides by the readiness state, not by this text, so rewording a verdict
// does not change what is refused.
inline constexpr std::string_view kStagingBlocked =
    "importer staging is blocked until dry-run passes: {summary}";
// The migration command fills this from a plan made after it took the workspace lock, not from the
// plan of an earlier dry run.
inline constexpr std::string_view kMigrationBlocked =
    "importer migration is blocked until dry-run passes: {summary}";
inline constexpr std::string_view kOpenTargetForInspectionFailed =
    "failed to open target workspace database {path} for inspection: {cause}";
inline constexpr std::string_view kInspectLegacyTableFailed =
    "failed to inspect legacy table {table}: {cause}";
inline constexpr std::string_view kCountOptionalTableFailed =
    "failed to count rows in optional table {table}: {cause}";

// Staging: the copies of the earlier version's files and their audit rows.
inline constexpr std::string_view kUnfinishedLegacyTransaction =
    "the predecessor's database {path} has an unfinished transaction in {journal}; close the old app (or open it once and close it) and try again";
// Has {path} but no {cause}, unlike the messages after it in this group: a missing file is the
// whole explanation.
inline constexpr std::string_view kAuditDatabaseMissing = "workspace database not found at {path}";
inline constexpr std::string_view kOpenDatabaseForAuditFailed =
    "failed to open workspace db for audit writes: {cause}";
inline constexpr std::string_view kStartAuditTransactionFailed =
    "failed to start migration_audit transaction: {cause}";
inline constexpr std::string_view kInsertStagingAuditRowFailed =
    "failed to insert migration_audit row: {cause}";
inline constexpr std::string_view kCommitAuditTransactionFailed =
    "failed to commit migration_audit transaction: {cause}";

// Reading the staged database of the earlier version.
inline constexpr std::string_view kOpenStagedDatabaseFailed =
    "failed to open staged legacy SQLite database {path}: {cause}";
inline constexpr std::string_view kRequiredLegacyTableMissing =
    "required legacy table is missing: {table}";
// This text and the next two carry the same {table} and {cause}; the verb (inspect, query,
// collect) is what tells the failed step apart.
inline constexpr std::string_view kInspectColumnsFailed =
    "failed to inspect columns for {table}: {cause}";
inline constexpr std::string_view kQueryColumnsFailed =
    "failed to query columns for {table}: {cause}";
inline constexpr std::string_view kCollectColumnsFailed =
    "failed to collect columns for {table}: {cause}";
// Two names to fill: {columns} stands for one name or several, which is why the wording is
// "column(s)".
inline constexpr std::string_view kMissingRequiredColumns =
    "legacy table {table} is missing required column(s): {columns}";
inline constexpr std::string_view kCountShareFieldsFailed =
    "failed to count dropped inline resume share fields: {cause}";
// From here on, resumes, sections, chat sessions, chat messages, JD analyses and grammar checks
// each have three texts: prepare, read and collect. Their only placeholder is {cause}, so the kind
// of record and the step must stay in the fixed words.
inline constexpr std::string_view kPrepareResumesFailed =
    "failed to prepare resume import query: {cause}";
inline constexpr std::string_view kReadResumesFailed = "failed to read legacy resumes: {cause}";
inline constexpr std::string_view kCollectResumesFailed =
    "failed to collect legacy resumes: {cause}";
inline constexpr std::string_view kPrepareSectionsFailed =
    "failed to prepare section import query: {cause}";
inline constexpr std::string_view kReadSectionsFailed =
    "failed to read legacy resume sections: {cause}";
inline constexpr std::string_view kCollectSectionsFailed =
    "failed to collect legacy resume sections: {cause}";
inline constexpr std::string_view kPrepareChatSessionsFailed =
    "failed to prepare chat session import query: {cause}";
inline constexpr std::string_view kReadChatSessionsFailed =
    "failed to read legacy chat sessions: {cause}";
inline constexpr std::string_view kCollectChatSessionsFailed =
    "failed to collect legacy chat sessions: {cause}";
inline constexpr std::string_view kPrepareChatMessagesFailed =
    "failed to prepare chat message import query: {cause}";
inline constexpr std::string_view kReadChatMessagesFailed =
    "failed to read legacy chat messages: {cause}";
inline constexpr std::string_view kCollectChatMessagesFailed =
    "failed to collect legacy chat messages: {cause}";
inline constexpr std::string_view kPrepareJdAnalysesFailed =
    "failed to prepare JD analysis import query: {cause}";
inline constexpr std::string_view kReadJdAnalysesFailed =
    "failed to read legacy JD analyses: {cause}";
inline constexpr std::string_view kCollectJdAnalysesFailed =
    "failed to collect legacy JD analyses: {cause}";
inline constexpr std::string_view kPrepareGrammarChecksFailed =
    "failed to prepare grammar check import query: {cause}";
inline constexpr std::string_view kReadGrammarChecksFailed =
    "failed to read legacy grammar checks: {cause}";
inline constexpr std::string_view kCollectGrammarChecksFailed =
    "failed to collect legacy grammar checks: {cause}";
// This text and the next four share the names {id}, for the record that points, and {reference},
// for the one it points to. With id 7 and reference 3 this reads "legacy section 7 references
// missing resume 3"; swapping the two would blame the wrong record.
inline constexpr std::string_view kSectionWithoutResume =
    "legacy section {id} references missing resume {reference}";
inline constexpr std::string_view kChatSessionWithoutResume =
    "legacy chat session {id} references missing resume {reference}";
inline constexpr std::string_view kChatMessageWithoutSession =
    "legacy chat message {id} references missing session {reference}";
inline constexpr std::string_view kJdAnalysisWithoutResume =
    "legacy JD analysis {id} references missing resume {reference}";
inline constexpr std::string_view kGrammarCheckWithoutResume =
    "legacy grammar check {id} references missing resume {reference}";
inline constexpr std::string_view kReadWindowStateFailed =
    "failed to read staged window-state payload {path}: {cause}";
inline constexpr std::string_view kParseWindowStateFailed =
    "failed to parse staged window-state payload {path}: {cause}";
// Apart from the parse failure above, because text such as [1, 2] is valid JSON and still no
// object; there is then no parser error to give as {cause}.
inline constexpr std::string_view kWindowStateNotObject =
    "legacy window-state payload at {path} must be a JSON object";

// The earlier version's secure settings.
inline constexpr std::string_view kParseProviderKeyMapFailed =
    "failed to parse {key} as a provider API key map during import: {cause}";
// Names the setting by {key} and has no placeholder for its value, which keeps the secret itself
// out of the fixed wording; the next text does the same.
inline constexpr std::string_view kDecodeSecureSettingFailed =
    "failed to decode base64 payload for legacy secure setting {key}: {cause}";
// A second step after base64 decoding: "/w==" is good base64, but it decodes to the byte 0xFF,
// which is never valid UTF-8.
inline constexpr std::string_view kSecureSettingNotUtf8 =
    "legacy secure setting {key} was not valid UTF-8 after base64 decoding: {cause}";

// The migration's commit into the workspace database and its rollback.
inline constexpr std::string_view kOpenDatabaseForCommitFailed =
    "failed to open workspace db for migration commit: {cause}";
inline constexpr std::string_view kConfigureDatabaseForCommitFailed =
    "failed to configure workspace db for migration commit: {cause}";
inline constexpr std::string_view kStartMigrationTransactionFailed =
    "failed to start migration transaction: {cause}";
inline constexpr std::string_view kCommitMigrationTransactionFailed =
    "failed to commit migration transaction: {cause}";
inline constexpr std::string_view kInsertDocumentFailed =
    "failed to insert imported document {id}: {cause}";
inline constexpr std::string_view kInsertSectionFailed =
    "failed to insert imported document section {id}: {cause}";
inline constexpr std::string_view kInsertChatSessionFailed =
    "failed to insert imported chat session {id}: {cause}";
inline constexpr std::string_view kInsertChatMessageFailed =
    "failed to insert imported chat message {id}: {cause}";
inline constexpr std::string_view kInsertAnalysisFailed =
    "failed to insert imported analysis record {id}: {cause}";
// The word "semantic" is what sets this apart from kInsertStagingAuditRowFailed, which also speaks
// of an audit row.
inline constexpr std::string_view kInsertMigrationAuditRowFailed =
    "failed to insert semantic migration audit row: {cause}";
inline constexpr std::string_view kPersistWindowStateFailed =
    "failed to persist imported window state: {cause}";
// The second path is {backup} here but {copy} in the snapshot and restore texts, so a call moved
// from one to another needs its names changed too.
inline constexpr std::string_view kBackUpDatabaseFailed =
    "failed to back up workspace database {path} to {backup}: {cause}";
inline constexpr std::string_view kSnapshotBeforeMigrationFailed =
    "failed to snapshot {path} into {copy} before migration: {cause}";
inline constexpr std::string_view kStagedSourceNotPlanned =
    "staged SQLite source {id} was planned but no staged file entry was found.";
inline constexpr std::string_view kNoStagedDatabase =
    "no staged SQLite database is available for document migration.";
inline constexpr std::string_view kStagedSourceMissing =
    "staged {kind} source is missing at {path}";
// parse_record gives this one text for broken JSON, an absent member and a wrong type alike. It
// quotes nothing from the record, which can hold vault values.
inline constexpr std::string_view kInterruptedRecordDamaged =
    "the interrupted import record is damaged";
// Keep the opening words "failed to" here and in the next two texts: recover_interrupted_import
// tells failures from other warnings by exactly that prefix. A warning worded otherwise would not
// stop it from removing the record.
inline constexpr std::string_view kRestoreVaultSecretFailed =
    "failed to restore vault secret {key} after migration failure: {cause}";
inline constexpr std::string_view kRestoreFromSnapshotFailed =
    "failed to restore {path} from rollback snapshot {copy}: {cause}";
inline constexpr std::string_view kRemoveNewFileFailed =
    "failed to remove newly created {path} after migration failure: {cause}";

}  // namespace qv::importer
