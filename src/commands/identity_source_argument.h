// The optional identity-source argument of `platform_register`: absent or null give none; the
// string "current" or "legacy" (exact case), or the one-member object naming the variant with
// a null value, selects it; anything else fails with the invalid-args message and the reader's
// detail (an unknown name lists the two variants).
#pragma once

#include <optional>

#include "entitlement/identity_source.h"
#include "support/records/argument_decoding.h"
#include "support/result.h"

namespace qv::commands {

Result<std::optional<entitlement::IdentitySource>> decode_identity_source_arg(
    const ArgumentContext& context);

}  // namespace qv::commands
