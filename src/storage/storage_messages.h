/*
 * Gives the storage code its failure texts as compile-time constants, so that a message is worded
 * once and callers only supply the parts. A caller passes a constant to fill_message with a value
 * for each name in braces, and the names it passes must match those in the text. Messages nest,
 * since {cause} may itself be a finished message: a count without a row becomes "failed to count
 * table skills: Query returned no rows".
 */
#pragma once
// The storage's failures as the user reads them, in one list: the workspace database, its schema,
// its snapshots and replacements, and the documents kept in it. The interface words every message
// here in each of its languages, keyed by the text itself, and its tests read this file: a
// message added here without its wording there fails them. "{name}" marks a part filled in when
// the failure happens (qv::fill_message).

#include <string_view>

// The failures of any file (open, read, write, remove a path) are the file list's.
#include "support/file_messages.h"
#include "support/message_fill.h"

namespace qv::storage {

// The snapshot messages. Those without a part in braces are complete as they stand and carry no
// cause.
inline constexpr std::string_view kDatabaseBusy = "数据库繁忙，未能完成一致快照";
inline constexpr std::string_view kSnapshotIntegrityFailed = "数据库快照完整性校验失败";
inline constexpr std::string_view kSyncSnapshotFailed = "同步数据库快照失败：{cause}";
inline constexpr std::string_view kOpenSourceFailed = "打开源数据库失败：{cause}";
inline constexpr std::string_view kCreateStagedFailed = "创建暂存数据库失败：{cause}";
inline constexpr std::string_view kReadSnapshotFailed = "读取数据库快照失败：{cause}";
inline constexpr std::string_view kReadDatabaseForSnapshotFailed =
    "failed to read the database for its snapshot";

inline constexpr std::string_view kRestoreDatabaseFailed =
    "failed to restore database {path}: {cause}";
inline constexpr std::string_view kCopyFailed = "failed to copy {path}: {cause}";

// The path is filled in separately here, because SQLite's own text for a failed open need not name
// the file.
inline constexpr std::string_view kOpenDatabaseFailed =
    "failed to open sqlite database {path}: {cause}";
// Has no {path}, because the cause from require_regular_database_files already begins with one:
// "failed to open sqlite database /data/a.db-wal: not a regular file". A path added here would
// appear twice.
inline constexpr std::string_view kOpenDatabaseFilesRefused =
    "failed to open sqlite database {cause}";
inline constexpr std::string_view kConfigureConnectionFailed =
    "failed to configure sqlite connection: {cause}";
// {version} is the highest stored schema_version above the supported one, so rows with 8 and 9
// report 9. The check runs before the journal mode is set, since that switch alone would rewrite
// the file's header and make the last words untrue.
inline constexpr std::string_view kNewerSchema =
    "the workspace database {path} has schema version {version}, newer than version {supported} that this build supports; it was left unchanged";
// Used when the file has tables of its own but none of the twelve workspace tables; an empty file
// is not foreign and gets the schema. The connection is first told not to checkpoint on close, so
// that closing does not fold a "-wal" into the file.
inline constexpr std::string_view kForeignDatabase =
    "the file {path} holds another database, not a workspace database; it was left unchanged";
// Mostly a cause inside another message, as for the table counts and the SQLite version;
// set_journal_mode_delete returns it bare.
inline constexpr std::string_view kQueryReturnedNoRows = "Query returned no rows";
inline constexpr std::string_view kCountTableFailed = "failed to count table {table}: {cause}";
inline constexpr std::string_view kQuerySqliteVersionFailed =
    "failed to query sqlite version: {cause}";

// These four follow the order of ensure_workspace_metadata: load the id, insert the metadata row,
// update it, insert the settings row. The message therefore tells how far it got, with the earlier
// statements already run.
inline constexpr std::string_view kLoadWorkspaceMetadataFailed =
    "failed to load workspace metadata: {cause}";
inline constexpr std::string_view kSeedWorkspaceMetadataFailed =
    "failed to seed workspace metadata: {cause}";
inline constexpr std::string_view kUpdateWorkspaceMetadataFailed =
    "failed to update workspace metadata: {cause}";
inline constexpr std::string_view kSeedWorkspaceSettingsFailed =
    "failed to seed workspace settings: {cause}";

// The schema messages. Those about one table carry its name in {table}, and kAddColumnFailed needs
// {column} as well.
inline constexpr std::string_view kBootstrapSchemaFailed =
    "failed to bootstrap storage schema: {cause}";
inline constexpr std::string_view kReadSchemaVersionFailed =
    "failed to read stored schema version: {cause}";
inline constexpr std::string_view kInspectTableFailed = "failed to inspect table {table}: {cause}";
inline constexpr std::string_view kReadTableColumnsFailed =
    "failed to read columns for table {table}: {cause}";
inline constexpr std::string_view kMapTableColumnFailed =
    "failed to map column for table {table}: {cause}";
inline constexpr std::string_view kAddColumnFailed =
    "failed to add column {column} to table {table}: {cause}";

// {type} is filled with the old spelling, the one still in the rows: "failed to repair section
// type personalInfo: …".
inline constexpr std::string_view kRepairSectionTypeFailed =
    "failed to repair section type {type}: {cause}";
// One message for each stage of migrate_sections. The prepare, query and map failures come before
// that migration writes anything; an update failure can come after other rows were already
// written.
inline constexpr std::string_view kPrepareGithubMigrationFailed =
    "failed to prepare github metadata migration: {cause}";
inline constexpr std::string_view kQueryGithubMigrationFailed =
    "failed to query github sections for migration: {cause}";
inline constexpr std::string_view kMapGithubMigrationFailed =
    "failed to map github section rows: {cause}";
inline constexpr std::string_view kUpdateGithubMigrationFailed =
    "failed to update migrated github section: {cause}";
// The same four stages for the skills sections, passed in the same order.
inline constexpr std::string_view kPrepareSkillsMigrationFailed =
    "failed to prepare skills items migration: {cause}";
inline constexpr std::string_view kQuerySkillsMigrationFailed =
    "failed to query skills sections for migration: {cause}";
inline constexpr std::string_view kMapSkillsMigrationFailed =
    "failed to map skills section rows: {cause}";
inline constexpr std::string_view kUpdateSkillsMigrationFailed =
    "failed to update migrated skills section: {cause}";

inline constexpr std::string_view kPrepareSectionQueryFailed =
    "failed to prepare section query: {cause}";
inline constexpr std::string_view kQuerySectionsFailed =
    "failed to query sections for {document}: {cause}";

// Has no part to fill in and is complete as it stands.
inline constexpr std::string_view kDocumentIdRequired = "documentId is required";
// Takes the id and no cause: a missing document is an answer of the database, not an error of
// SQLite. kCheckDocumentFailed is for the lookup itself failing.
inline constexpr std::string_view kDocumentNotFound = "document not found: {id}";
inline constexpr std::string_view kCheckDocumentFailed =
    "failed to check document existence: {cause}";
inline constexpr std::string_view kPrepareDocumentListFailed =
    "failed to prepare document list query: {cause}";
inline constexpr std::string_view kQueryDocumentsFailed = "failed to query documents: {cause}";
inline constexpr std::string_view kMapDocumentRowFailed = "failed to map document row: {cause}";
inline constexpr std::string_view kQueryDocumentFailed = "failed to query document {id}: {cause}";
inline constexpr std::string_view kMapSectionRowFailed = "failed to map section row: {cause}";
// Filled by column_type_error when a column holds another storage class than the reader asked for.
// {index} counts from 0, unlike the bind parameters, which count from 1. It usually reaches the
// user as a cause: "failed to map github section rows: Invalid column type Null at index: 1, name:
// content_json".
inline constexpr std::string_view kInvalidColumnType =
    "Invalid column type {type} at index: {index}, name: {name}";
// SQLite integers have 64 bits, so a stored value may not fit the 32 signed bits named here:
// 2147483647 is the largest that does, and 2147483648 is already outside.
inline constexpr std::string_view kValueOutsideInt32 =
    "value {value} at index: {index}, name: {name} is outside the i32 range";

// Start, insert and commit have separate messages, since the cause alone ("database is locked")
// would not tell which step failed.
inline constexpr std::string_view kStartCreateFailed =
    "failed to start create transaction: {cause}";
inline constexpr std::string_view kCreateDocumentFailed = "failed to create document: {cause}";
inline constexpr std::string_view kCreateDefaultSectionFailed =
    "failed to create default section: {cause}";
inline constexpr std::string_view kCommitCreatedFailed =
    "failed to commit created document: {cause}";

inline constexpr std::string_view kStartDuplicateFailed =
    "failed to start duplicate transaction: {cause}";
inline constexpr std::string_view kQuerySourceDocumentFailed =
    "failed to query source document: {cause}";
// Apart from kQuerySourceDocumentFailed in the same way as a missing document from a failed
// lookup: {id} here, {cause} there.
inline constexpr std::string_view kSourceDocumentNotFound = "source document not found: {id}";
inline constexpr std::string_view kDuplicateDocumentFailed =
    "failed to duplicate document: {cause}";
inline constexpr std::string_view kPrepareSectionCopyFailed =
    "failed to prepare section copy query: {cause}";
inline constexpr std::string_view kQuerySectionsForCopyFailed =
    "failed to query sections for copy: {cause}";
inline constexpr std::string_view kMapSectionForCopyFailed =
    "failed to map section for copy: {cause}";
inline constexpr std::string_view kCopySectionFailed = "failed to copy section: {cause}";
inline constexpr std::string_view kDuplicatedDocumentNotFound =
    "duplicated document not found: {id}";
inline constexpr std::string_view kCommitDuplicatedFailed =
    "failed to commit duplicated document: {cause}";

inline constexpr std::string_view kStartImportFailed =
    "failed to start import transaction: {cause}";
inline constexpr std::string_view kImportDocumentFailed = "failed to import document: {cause}";
inline constexpr std::string_view kImportSectionFailed = "failed to import section: {cause}";
inline constexpr std::string_view kImportedDocumentNotFound = "imported document not found: {id}";
inline constexpr std::string_view kCommitImportedFailed =
    "failed to commit imported document: {cause}";

inline constexpr std::string_view kStartSaveFailed = "failed to start save transaction: {cause}";
inline constexpr std::string_view kUpdateDocumentDuringSaveFailed =
    "failed to update document during save: {cause}";
inline constexpr std::string_view kClearSectionsDuringSaveFailed =
    "failed to clear existing sections during save: {cause}";
inline constexpr std::string_view kSaveSectionFailed = "failed to save section {title}: {cause}";
// Needs three values and no cause: the section's title, the document that owns it and the document
// being saved.
inline constexpr std::string_view kSectionOfAnotherDocument =
    "failed to save section {title}: the section belongs to document {owner}, not to the saved document {document}";
inline constexpr std::string_view kDocumentGoneAfterSave = "document not found after save: {id}";
inline constexpr std::string_view kCommitSaveFailed = "failed to commit save transaction: {cause}";
inline constexpr std::string_view kUpdateDocumentFailed = "failed to update document: {cause}";
inline constexpr std::string_view kDocumentGoneAfterUpdate =
    "document not found after update: {id}";
inline constexpr std::string_view kDeleteDocumentFailed = "failed to delete document: {cause}";

// {type} is an analysis type here, not a section type as in kRepairSectionTypeFailed.
inline constexpr std::string_view kUnsupportedAnalysisType = "unsupported analysis type: {type}";
inline constexpr std::string_view kValidateDocumentForAnalysisFailed =
    "failed to validate document before saving analysis: {cause}";
inline constexpr std::string_view kSaveAnalysisFailed =
    "failed to save AI analysis record: {cause}";
inline constexpr std::string_view kPrepareAnalysisQueryFailed =
    "failed to prepare AI analysis query: {cause}";
inline constexpr std::string_view kQueryAnalysisFailed =
    "failed to query AI analysis records: {cause}";
inline constexpr std::string_view kMapAnalysisFailed = "failed to map AI analysis record: {cause}";

inline constexpr std::string_view kLoadCareerProfileFailed =
    "failed to load career profile: {cause}";
// Begins with the same words as kLoadCareerProfileFailed but is an entry of its own: wordings are
// keyed by the whole text, so changing either one breaks its match.
inline constexpr std::string_view kStoredCareerProfileUnreadable =
    "failed to load career profile: the stored profile cannot be read: {cause}";
inline constexpr std::string_view kSaveCareerProfileFailed =
    "failed to save career profile: {cause}";

}  // namespace qv::storage
