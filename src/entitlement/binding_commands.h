// Binding a contact (the interface uses e-mail) to the device's account: a verification code is
// sent to the contact, then the code binds it. Both are signed POSTs with the arguments exactly
// as given. The send-code reply may carry the code itself (a platform's test aid): it is taken
// out here, so the code reaches the user only through the contact and is never shown, logged
// or stored on this side.
#pragma once

#include <string>

#include "entitlement/platform_error.h"
#include "support/json_value.h"

namespace qv::entitlement {

// POST /v1/account/send-code {"kind","target"}; the reply without its "devCode".
PlatformResult<JsonValue> platform_send_verify_code(const std::string& kind,
                                                    const std::string& target);
// POST /v1/account/bind {"code","kind","target"}; the reply as it came.
PlatformResult<JsonValue> platform_bind_account(const std::string& kind, const std::string& target,
                                                const std::string& code);

}  // namespace qv::entitlement
