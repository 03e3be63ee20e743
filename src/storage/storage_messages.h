#pragma once
// The storage's failures as the user reads them, in one list: its snapshots of the database. The
// interface words every message here in each of its languages, keyed by the text itself, and its
// tests read this file: a message added here without its wording there fails them. "{name}"
// marks a part filled in when the failure happens (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv::storage {

inline constexpr std::string_view kDatabaseBusy = "数据库繁忙，未能完成一致快照";
inline constexpr std::string_view kSnapshotIntegrityFailed = "数据库快照完整性校验失败";
inline constexpr std::string_view kSyncSnapshotFailed = "同步数据库快照失败：{cause}";
inline constexpr std::string_view kOpenSourceFailed = "打开源数据库失败：{cause}";
inline constexpr std::string_view kCreateStagedFailed = "创建暂存数据库失败：{cause}";
inline constexpr std::string_view kReadSnapshotFailed = "读取数据库快照失败：{cause}";

}  // namespace qv::storage
