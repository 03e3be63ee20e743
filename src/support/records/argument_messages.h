#pragma once
// The failures of taking a command's arguments from its call, in one list. The interface words
// every message here in each of its languages, keyed by the text itself, and its tests read
// this file: a message added here without its wording there fails them. "{name}" marks a part
// filled in when the failure happens (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv {

inline constexpr std::string_view kInvalidArgs =
    "invalid args `{key}` for command `{command}`: {detail}";
inline constexpr std::string_view kMissingRequiredKey =
    "command {command} missing required key {key}";
inline constexpr std::string_view kBytesPayloadForKey =
    "command {command} expected a value for key {key} but the IPC call used a bytes payload";

}  // namespace qv
