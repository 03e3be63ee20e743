/*
 * Looks up reply members and converts integers without throwing on an unexpected shape; the
 * pointer from the lookup goes straight into the conversion, which accepts null.
 */
#include "entitlement/reply_fields.h"

#include <limits>
#include <string>

namespace qv::entitlement {

// The pointer refers into the reply and is valid only while that lives unchanged.
const JsonValue* reply_member(const JsonValue& reply, std::string_view name) {
  if (!reply.is_object()) return nullptr;
  const auto found = reply.find(std::string(name));
  return found == reply.end() ? nullptr : &*found;
}

std::optional<std::int64_t> as_signed_integer(const JsonValue* value) {
  if (value == nullptr || !value->is_number_integer()) return std::nullopt;
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    // 9223372036854775808 is one above the signed maximum and would turn negative in the cast.
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  return value->get<std::int64_t>();
}

}  // namespace qv::entitlement
