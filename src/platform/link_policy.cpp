/*
 * Sorts a navigation into load, open externally or refuse from the URL text and the way the link
 * was followed. URLs are compared by prefix and scheme without full parsing, and no state is kept
 * between calls.
 */
#include "platform/link_policy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace qv::platform {
namespace {

std::string lower_scheme_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(url.substr(0, colon + 1));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

}  // namespace

bool is_app_url(std::string_view url) {
  if (!url.starts_with(kAppOrigin)) return false;
  const std::string_view rest = url.substr(kAppOrigin.size());
  return rest.empty() || rest.front() == '/';
}

bool is_externally_openable_url(std::string_view url) {
  static constexpr std::array<std::string_view, 4> kSchemes{"http:", "https:", "mailto:", "tel:"};
  const std::string scheme = lower_scheme_of(url);
  return std::find(kSchemes.begin(), kSchemes.end(), scheme) != kSchemes.end();
}

bool is_app_owned_url(std::string_view url) {
  // Blank and srcdoc frames and blobs the page made itself hold only the page's own content.
  if (url == "about:blank" || url == "about:srcdoc") return true;
  // A blob URL carries its creator's origin after the prefix, so that part is put to the same
  // test.
  if (url.starts_with("blob:")) return is_app_url(url.substr(5));
  return is_app_url(url);
}

NavigationDecision decide_navigation(const NavigationRequest& request) {
  // App-owned URLs load however the navigation started; the click details matter only for the
  // rest.
  if (is_app_owned_url(request.url)) return NavigationDecision::kLoad;
  if (request.user_clicked_link && request.main_button && !request.meta_or_alt_held &&
      is_externally_openable_url(request.url)) {
    return NavigationDecision::kOpenExternally;
  }
  return NavigationDecision::kRefuse;
}

}  // namespace qv::platform
