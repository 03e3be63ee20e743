#pragma once
// The failures of reaching a web address, in one list: loading the HTTP library, reading an
// address, and the exchange itself. The interface words every message here in each of its
// languages, keyed by the text itself, and its tests read this file: a message added here
// without its wording there fails them. "{name}" marks a part filled in when the failure
// happens (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv {

inline constexpr std::string_view kHttpLibraryUnloadable =
    "the HTTP library {library} could not be loaded: {cause}";
inline constexpr std::string_view kHttpLibraryIncomplete =
    "the HTTP library {library} has no {function}";
inline constexpr std::string_view kHttpLibraryUninitialised =
    "the HTTP library could not be initialised: {cause}";
inline constexpr std::string_view kHttpLibraryNotLoaded = "the HTTP library was not loaded";

inline constexpr std::string_view kHttpHeadersUnbuilt = "failed to build the HTTP request headers";
inline constexpr std::string_view kHttpRequestWithoutMethod = "HTTP request has no method";
inline constexpr std::string_view kHttpHandleUncreated = "failed to create an HTTP handle";
inline constexpr std::string_view kHttpBodyTooLarge = "the body is larger than {limit} bytes";
inline constexpr std::string_view kHttpStopped = "{method} {url} stopped by the caller";
inline constexpr std::string_view kHttpSilent =
    "{method} {url} failed: nothing arrived for {milliseconds} ms";
inline constexpr std::string_view kHttpFailed = "{method} {url} failed: {detail}";
inline constexpr std::string_view kHttpTooManyRedirects =
    "{method} {url} failed: more than {count} redirects";
inline constexpr std::string_view kHttpRedirectRefused =
    "{method} {url} was redirected to {target}, another server (scheme, host or port): the redirect is refused";

inline constexpr std::string_view kUrlOutOfMemory = "out of memory";
inline constexpr std::string_view kInvalidIpv4Address = "invalid IPv4 address";
inline constexpr std::string_view kInvalidIpv6Address = "invalid IPv6 address";
inline constexpr std::string_view kInvalidHost = "invalid host";
inline constexpr std::string_view kInvalidPort = "invalid port";
inline constexpr std::string_view kRelativeUrlWithoutBase = "relative URL without a base";

}  // namespace qv
