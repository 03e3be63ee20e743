#pragma once
// The workspace's failures and labels as the user reads them, in one list: its recovery, its
// credential vault, its files and its locks. The interface words every message here in each of its
// languages, keyed by the text itself, and its tests read this file: a message added here without
// its wording there fails them. "{name}" marks a part filled in when the message is sent
// (qv::fill_message).

#include <string_view>

// The failures of any file (open, read, write, remove a path) are the file list's.
#include "support/file_messages.h"
#include "support/message_fill.h"

namespace qv::workspace {

inline constexpr std::string_view kCurrentWorkspaceLabel = "当前工作区";
inline constexpr std::string_view kLegacyWorkspaceLabel = "旧版工作区";
inline constexpr std::string_view kBeforeMigrateLabel = "1.8.10 迁移前备份";
inline constexpr std::string_view kSavedWorkspaceLabel = "切换前保留的工作区 ({id})";
inline constexpr std::string_view kRecoverySourceMissing = "找不到该工作区恢复来源";
inline constexpr std::string_view kRecoveryCommitting = "有一项工作区恢复正在提交，请先重启应用";
inline constexpr std::string_view kDatabaseUnsafe = "此数据库无法安全开启，原件已保留";
inline constexpr std::string_view kWorkspaceOccupied = "当前工作区已有内容，请在设置中选择工作区";
inline constexpr std::string_view kCurrentUnreadable = "当前数据库暂时不可读，未切换工作区";
inline constexpr std::string_view kStagedIncompatible = "暂存数据库格式不兼容，原工作区未改变";
inline constexpr std::string_view kWorkspaceInUse = "当前工作区正在使用，暂未切换：{cause}";
inline constexpr std::string_view kJournalOpen = "当前工作区的 SQLite 日志尚未关闭，暂未切换";
inline constexpr std::string_view kStagedFailedCheck = "暂存数据库未通过复查，已保留所有备份";
inline constexpr std::string_view kOrphanJournal = "发现孤立的 SQLite 日志文件，工作区未覆盖";
inline constexpr std::string_view kCommitSnapshotFailed = "提交工作区快照失败：{cause}";
inline constexpr std::string_view kCommittedFileMissing = "找不到已提交的工作区文件";
inline constexpr std::string_view kKeepDamagedFailed = "保留损坏数据库原件失败：{cause}";
inline constexpr std::string_view kSyncDamagedFailed = "同步损坏数据库备份失败：{cause}";
// A recovery that failed and whose record of the failure could not be saved either.
inline constexpr std::string_view kTwoFailures = "{first}；{second}";
inline constexpr std::string_view kReadRecoveryFailed = "读取恢复记录失败：{cause}";
inline constexpr std::string_view kRecoveryUnreadable = "恢复记录无法读取：{cause}";
inline constexpr std::string_view kDeviceCredentialReserved = "设备凭据只允许由身份恢复模块管理";
inline constexpr std::string_view kSecretKeyRequired = "secret key is required";
inline constexpr std::string_view kPlaintextInFile =
    "the plaintext value of {key} belongs in the credential store, not in a file";

// The workspace's files: its settings, its manifest and the vault's documents.
inline constexpr std::string_view kReadManifestFailed =
    "failed to read workspace manifest at {path}: {cause}";
inline constexpr std::string_view kParseManifestFailed =
    "failed to parse workspace manifest at {path}: {cause}";
inline constexpr std::string_view kWriteManifestFailed =
    "failed to write workspace manifest at {path}: {cause}";
inline constexpr std::string_view kUnsupportedLocale = "unsupported locale '{locale}'";
inline constexpr std::string_view kUnsupportedTheme = "unsupported theme '{theme}'";

// The workspace's locks: the one over its files and the one over migrating, restoring and
// switching it.
inline constexpr std::string_view kLockFailed = "failed to lock {path}: {cause}";
// Each message is one literal, however long, for the interface's tests to read it whole.
// clang-format off
inline constexpr std::string_view kFilesHeldByProcess =
    "the workspace is busy: process {holder} holds {path} and has not let it go; try again once it has finished, or end it";
inline constexpr std::string_view kFilesHeldByAnother =
    "the workspace is busy: another process holds {path} and has not let it go; try again once it has finished, or end it";
inline constexpr std::string_view kWorkspaceBusyMessage =
    "another process is migrating, restoring or switching this workspace; try again once it has finished";
// clang-format on

}  // namespace qv::workspace
