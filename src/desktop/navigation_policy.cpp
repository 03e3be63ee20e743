/*
 * Settles what becomes of each navigation the web view asks for. The "decide-policy" signal is
 * boiled down to a plain request, platform::decide_navigation judges it, and the verdict is
 * carried out on the WebKit decision: load it here, pass it to the system's opener, or drop it.
 * The handlers keep a bare pointer to the shell, so the shell has to outlive the view.
 */
#include "desktop/gtk_shell.h"
#include "platform/link_policy.h"

namespace qv::desktop {
namespace {

// Expects a non-null `uri`; on_decide_policy turns a missing one away first.
platform::NavigationRequest describe(WebKitNavigationAction* action, const char* uri) {
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  // A link followed by script without a user gesture does not count as clicked. WebKit reports
  // button 0 when no mouse button took part, as with the Enter key, so 0 and 1 both pass as the
  // main button.
  return platform::NavigationRequest{
      .url = uri,
      .user_clicked_link = webkit_navigation_action_get_navigation_type(action) ==
                               WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
                           webkit_navigation_action_is_user_gesture(action),
      .main_button = webkit_navigation_action_get_mouse_button(action) <= 1,
      .meta_or_alt_held = (modifiers & (GDK_META_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK)) != 0,
  };
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer user_data) {
  auto* shell = static_cast<GtkShell*>(user_data);
  // FALSE leaves responses to WebKit's default handling. The cast below holds only for the two
  // navigation kinds that remain.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  if (uri == nullptr) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  platform::NavigationDecision verdict = platform::decide_navigation(describe(action, uri));
  // A new window is never opened; an app page asked for in one is simply not loaded.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION &&
      verdict == platform::NavigationDecision::kLoad) {
    verdict = platform::NavigationDecision::kRefuse;
  }
  switch (verdict) {
    case platform::NavigationDecision::kLoad:
      webkit_policy_decision_use(decision);
      break;
    case platform::NavigationDecision::kOpenExternally:
      webkit_policy_decision_ignore(decision);
      (void)shell->open_url(uri);
      break;
    case platform::NavigationDecision::kRefuse:
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

// A null answer makes WebKit open no window for the request.
GtkWidget* on_create_web_view(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

}  // namespace

void install_navigation_policy(WebKitWebView* view, GtkShell& shell) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  g_signal_connect(view, "create", G_CALLBACK(on_create_web_view), &shell);
}

}  // namespace qv::desktop
