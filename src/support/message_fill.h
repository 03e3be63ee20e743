#pragma once
// A message of a domain's list with its "{name}" parts filled in when the failure happens. The
// lists keep the message whole so the interface can word it in its own language.

#include <string>
#include <string_view>

namespace qv {

// The message with its one "{name}" part replaced by `value`.
std::string fill_message(std::string_view message, std::string_view name, std::string_view value);

}  // namespace qv
