#pragma once
// The import of an earlier version's data: its failures as the user reads them, in one list. The
// interface words every message here in each of its languages, keyed by the text itself, and its
// tests read this file: a message added here without its wording there fails them. "{name}"
// marks a part filled in when the failure happens (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv::importer {

inline constexpr std::string_view kWriteCredentialsFailed = "序列化本地凭据失败：{cause}";

}  // namespace qv::importer
