// The rule every platform base address meets before a request goes there or it is stored:
// https, or plain http only to this machine's loopback (127.0.0.0/8, [::1], localhost), so that
// neither the device's signatures nor its account data cross a network in the clear; and
// nothing but a scheme, a host, a port and a path, since a request path is appended to it: user
// information would hide the host, a query or a fragment would swallow the path.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::entitlement {

inline constexpr std::string_view kInsecurePlatformAddressMessage =
    "平台地址必须使用 https://（仅本机回环地址可用 http://）";
inline constexpr std::string_view kPlatformAddressPartsMessage =
    "平台地址只能包含协议、主机、端口和路径（不能带用户信息、查询、片段或控制字符）";
inline constexpr std::string_view kMalformedPlatformAddressMessage = "平台地址格式不正确";

// Fails with one of the three messages above.
Status check_platform_base_url(std::string_view base_url);

// The address without the "/" characters it ends with, so that a request path can be appended.
std::string without_trailing_slashes(std::string_view text);

}  // namespace qv::entitlement
