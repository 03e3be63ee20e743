// The user name and password that a server address may carry before its host
// ("https://user:password@host/dav"): found, and left out of whatever a message shows.
#pragma once

#include <string>
#include <string_view>

namespace qv::sync {

// The text between "://" and the "@" before the host, "@" included; empty when there is none.
std::string_view url_userinfo(std::string_view url);
// True when that text holds a password (a ":" within it).
bool url_holds_password(std::string_view url);
// The URL as a message shows it: without its user information.
std::string url_without_userinfo(std::string_view url);
// A message about a request to `url` with that URL's user information taken out wherever the
// message repeats it.
std::string without_userinfo_of(std::string text, std::string_view url);

}  // namespace qv::sync
