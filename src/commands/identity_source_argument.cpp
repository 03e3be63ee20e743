/*
 * Reads the argument by passing its context to the general optional-enum decoder, instantiated for
 * IdentitySource.
 */
#include "commands/identity_source_argument.h"

namespace qv::commands {

Result<std::optional<entitlement::IdentitySource>> decode_identity_source_arg(
    const ArgumentContext& context) {
  return decode_optional_enum_arg<entitlement::IdentitySource>(context);
}

}  // namespace qv::commands
