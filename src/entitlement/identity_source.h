// IdentitySource: which device identity the platform client uses, the current one or the one
// the predecessor app left behind. Carried in JSON by its name.
#pragma once

#include <array>
#include <type_traits>

#include "support/json_enum.h"

namespace qv::entitlement {

enum class IdentitySource { current, legacy };

constexpr std::array<JsonEnumVariant<IdentitySource>, 2> describe_enum(
    std::type_identity<IdentitySource>) {
  return {{{"current", IdentitySource::current}, {"legacy", IdentitySource::legacy}}};
}

}  // namespace qv::entitlement
