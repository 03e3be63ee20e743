#include "sync/url_userinfo.h"

namespace qv::sync {

std::string_view url_userinfo(std::string_view url) {
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return {};
  const std::size_t host_start = scheme_end + 3;
  const std::size_t authority_end = url.find_first_of("/?#", host_start);
  const std::string_view authority = url.substr(host_start, authority_end - host_start);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return {};
  return authority.substr(0, at + 1);
}

bool url_holds_password(std::string_view url) {
  return url_userinfo(url).find(':') != std::string_view::npos;
}

std::string url_without_userinfo(std::string_view url) {
  const std::string_view userinfo = url_userinfo(url);
  if (userinfo.empty()) return std::string(url);
  const std::size_t at = static_cast<std::size_t>(userinfo.data() - url.data());
  return std::string(url.substr(0, at)) + std::string(url.substr(at + userinfo.size()));
}

std::string without_userinfo_of(std::string text, std::string_view url) {
  const std::string_view userinfo = url_userinfo(url);
  if (userinfo.empty()) return text;
  for (std::size_t at; (at = text.find(userinfo)) != std::string::npos;) {
    text.erase(at, userinfo.size());
  }
  return text;
}

}  // namespace qv::sync
