// The rule every platform base address meets before a request goes there: https, or plain http
// only to this machine's loopback (127.0.0.0/8, [::1], localhost), so that neither the device's
// signatures nor its account data cross a network in the clear.
#pragma once

#include <string_view>

#include "support/result.h"

namespace qv::entitlement {

inline constexpr std::string_view kInsecurePlatformAddressMessage =
    "平台地址必须使用 https://（仅本机回环地址可用 http://）";

// Fails with kInsecurePlatformAddressMessage.
Status check_platform_base_url(std::string_view base_url);

}  // namespace qv::entitlement
