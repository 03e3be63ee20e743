// Reading single members out of a platform reply whose shape the platform owns: a member that
// is missing or of another JSON type is simply absent, and the caller picks the stand-in.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "support/json_value.h"

namespace qv::entitlement {

// The member of an object reply; nothing for a reply that is no object or lacks it.
const JsonValue* reply_member(const JsonValue& reply, std::string_view name);

// A JSON integer within the signed 64-bit range (3.0, 1e3 and larger integers do not count).
std::optional<std::int64_t> as_signed_integer(const JsonValue* value);

}  // namespace qv::entitlement
