#pragma once
// The failures of reading and saving the user's files as the user reads them, in one list. The
// interface words every message here in each of its languages, keyed by the text itself, and its
// tests read this file: a message added here without its wording there fails them. "{name}"
// marks a part filled in when the failure happens (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv {

inline constexpr std::string_view kSaveRecoveryFileFailed = "保存本地恢复文件失败：{cause}";
inline constexpr std::string_view kUnreadableFileText =
    "这个文件的文字编码无法识别，读出的是乱码，未导入任何内容。请将文件另存为 UTF-8 编码后重试。";

inline constexpr std::string_view kCreateStorageDirectoryFailed =
    "failed to create storage directory {path}: {cause}";
inline constexpr std::string_view kCreateDirectoryFailed =
    "failed to create directory {path}: {cause}";
inline constexpr std::string_view kPathWithoutParent = "path has no parent: {path}";
inline constexpr std::string_view kDanglingLink = "the symbolic link points to a missing file";
inline constexpr std::string_view kNotRegularFileCause = "not a regular file";
inline constexpr std::string_view kFileTooLarge = "the file is larger than {size} MiB";
inline constexpr std::string_view kFileNotUtf8 = "stream did not contain valid UTF-8";

// The same few failures of any file, named by its path.
inline constexpr std::string_view kOpenFileFailed = "failed to open {path}: {cause}";
inline constexpr std::string_view kReadFileFailed = "failed to read {path}: {cause}";
inline constexpr std::string_view kParseFileFailed = "failed to parse {path}: {cause}";
inline constexpr std::string_view kSerializeFileFailed = "failed to serialize {path}: {cause}";
inline constexpr std::string_view kWriteFileFailed = "failed to write {path}: {cause}";
inline constexpr std::string_view kFlushFileFailed = "failed to flush {path}: {cause}";
inline constexpr std::string_view kRemoveFileFailed = "failed to remove {path}: {cause}";
inline constexpr std::string_view kCopyFileFailed = "failed to copy {from} to {to}: {cause}";

}  // namespace qv
