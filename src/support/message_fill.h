#pragma once
// A message of a domain's list with its "{name}" parts filled in when the failure happens. The
// lists keep the message whole so the interface can word it in its own language.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace qv {

// The message with its one "{name}" part replaced by `value`.
std::string fill_message(std::string_view message, std::string_view name, std::string_view value);

// The message with each of its "{name}" parts replaced by its value, in one pass over the
// message: a value that holds another part's mark is kept as it is.
std::string fill_message(
    std::string_view message,
    std::initializer_list<std::pair<std::string_view, std::string_view>> parts);

}  // namespace qv
