// What the window does with a navigation the page starts: only the app's own pages load in the
// view; a followed link to a web, mail or phone address goes to the system's default handler;
// everything else is refused, so no remote content ever reaches the command bridge.
#pragma once

#include <string_view>

namespace qv::platform {

inline constexpr std::string_view kAppScheme = "quorvane";
inline constexpr std::string_view kAppOrigin = "quorvane://app";

enum class NavigationDecision { kLoad, kOpenExternally, kRefuse };

struct NavigationRequest {
  std::string_view url;
  bool user_clicked_link = false;  // a link followed by a click, not script or form navigation
  bool main_button = true;
  bool meta_or_alt_held = false;
};

bool is_app_url(std::string_view url);
// App pages plus the blank, srcdoc and blob frames an app page creates.
bool is_app_owned_url(std::string_view url);
bool is_externally_openable_url(std::string_view url);
NavigationDecision decide_navigation(const NavigationRequest& request);

}  // namespace qv::platform
