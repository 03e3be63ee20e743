#pragma once
// The command boundary's failures as the user reads them, in one list. The interface words every
// message here in each of its languages, keyed by the text itself, and its tests read this file:
// a message added here without its wording there fails them. "{name}" marks a part filled in
// when the failure happens (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv::commands {

inline constexpr std::string_view kCommandNotFound = "Command {command} not found";
inline constexpr std::string_view kInvalidCommandArgs = "invalid args for command `{command}`: {cause}";
inline constexpr std::string_view kSharedStateMissing = "the shared state {state} is not installed";

}  // namespace qv::commands
