// The signature of the platform's remote configuration. The platform signs its payload in a
// canonical text, so that members reordered or re-spaced on the way still verify: compact, the
// members of every object in ascending byte order of their names, only `"`, `\` and U+0000 to
// U+001F escaped. The check is strict Ed25519: a non-canonical S, an R or public key of small
// order, and a key that is no point of the prime-order group are all refused. Stateless.
#pragma once

#include <string>
#include <string_view>

#include "entitlement/platform_messages.h"
#include "support/json_value.h"
#include "support/result.h"

namespace qv::entitlement {

struct ConfigVerdict {
  bool verified = false;
  std::string_view verdict;
};

// Fails when a string is not UTF-8 or a number is not finite: such a payload has no text the
// signer could have signed.
Result<std::string> canonical_config_text(const JsonValue& payload);

// `public_key_text`: standard base64 of the 32-byte key, white space around it ignored; empty
// means no key is configured. The first failing check gives the verdict.
ConfigVerdict verify_config_signature(const JsonValue& payload, std::string_view signature,
                                      std::string_view public_key_text);

// The key the program was built with (the QV_CONFIG_PUBKEY build setting; empty by default).
std::string_view built_in_config_public_key();

}  // namespace qv::entitlement
