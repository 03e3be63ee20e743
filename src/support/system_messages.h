#pragma once
// The failures of the system's own services that any command may meet (the clock, the text
// library), in one list. The interface words every message here in each of its languages,
// keyed by the text itself, and its tests read this file: a message added here without its
// wording there fails them. "{name}" marks a part filled in when the failure happens
// (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv {

inline constexpr std::string_view kClockBeforeEpoch =
    "clock drift detected: second time provided was later than self";
inline constexpr std::string_view kTextTooLongToLowercase = "text too long to lower-case";
inline constexpr std::string_view kLowercaseFailed = "failed to lower-case: {cause}";

}  // namespace qv
