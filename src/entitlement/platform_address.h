// The rule every platform base address meets before a request goes there or it is stored:
// https, or plain http only to this machine's loopback (127.0.0.0/8, [::1], localhost), so that
// neither the device's signatures nor its account data cross a network in the clear; and
// nothing but a scheme, a host, a port and a path, since a request path is appended to it: user
// information would hide the host, a query or a fragment would swallow the path.
#pragma once

#include <string>
#include <string_view>

#include "entitlement/platform_messages.h"
#include "support/result.h"

namespace qv::entitlement {

// Fails with one of the three messages above.
Status check_platform_base_url(std::string_view base_url);

// The address without the "/" characters it ends with, so that a request path can be appended.
std::string without_trailing_slashes(std::string_view text);

}  // namespace qv::entitlement
