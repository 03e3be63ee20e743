/*
 * Builds the fixed table of grants and decides from it whether a command key may be called from a
 * given origin. build_permission_set stores exact key texts, each with one grant for local pages
 * of the main window; check_command looks a key up there, tests its grants against the caller and
 * splits the key into a route. check_opener_url judges a URL by the opener's scope and does not
 * consult the command grants. glob_matches serves labels and URLs alike, and the JSON helpers
 * write the same tables out.
 */
#include "platform/permission_set.h"

#include "platform/desktop_messages.h"

namespace qv::platform {
namespace {

struct FacilityGrant {
  std::string_view facility;
  // Views, not copies: the text must outlive the table, which string literals do.
  std::vector<std::string_view> commands;
};

// For every facility but `process` these are the facility's default set; of `process` only the
// restart is granted, never the exit.
const std::vector<FacilityGrant>& facility_grants() {
  // Built on the first call, which C++ makes safe between threads, and shared by reference
  // afterwards.
  static const std::vector<FacilityGrant> grants{
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
        "supports_multiple_windows", "shell_version", "version"}},
      {"dialog", {"message", "open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"process", {"restart"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
        "set_title", "set_tooltip", "set_visible"}},
      {"updater", {"check", "download", "download_and_install", "install"}},
      {"webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
        "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
        "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
        "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
        "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
        "scale_factor",       "scene_identifier",   "theme",           "title"}},
  };
  return grants;
}

// The webview patterns stay empty, so a grant made here fits by window label alone. The label
// holds no star and therefore matches only itself.
CommandGrant main_window_local_grant() {
  CommandGrant grant;
  grant.context = ExecutionContext::kLocal;
  grant.window_patterns = {std::string(kMainWindowLabel)};
  return grant;
}

// A grant fits when its context and at least one label pattern fit. A local grant never fits a
// remote page, nor a remote grant a local one, whatever the URL. Webview and window patterns are
// alternatives, so one match in either list is enough, and a grant with both lists empty fits
// nobody.
bool grant_fits(const CommandGrant& grant, const CallOrigin& origin) {
  const bool context_fits =
      grant.context == ExecutionContext::kLocal
          ? origin.local_page
          : !origin.local_page && glob_matches(grant.remote_url_pattern, origin.page_url);
  if (!context_fits) return false;
  for (const std::string& pattern : grant.webview_patterns) {
    if (glob_matches(pattern, origin.webview_label)) return true;
  }
  for (const std::string& pattern : grant.window_patterns) {
    if (glob_matches(pattern, origin.window_label)) return true;
  }
  return false;
}

// An entry without a "url" string matches nothing. The type is tested before get_ref, which throws
// on any other type.
bool url_entry_matches(const nlohmann::ordered_json& entry, std::string_view url) {
  const auto pattern = entry.find("url");
  return pattern != entry.end() && pattern->is_string() &&
         glob_matches(pattern->get_ref<const std::string&>(), url);
}

nlohmann::ordered_json grant_to_json(const CommandGrant& grant) {
  nlohmann::ordered_json context;
  if (grant.context == ExecutionContext::kLocal) {
    context = "local";
  } else {
    // The double braces make an object, {"remote": pattern}, while a local grant is written as the
    // plain string "local".
    context = {{"remote", grant.remote_url_pattern}};
  }
  nlohmann::ordered_json scope = nullptr;
  // A grant without a scope number keeps an explicit null, so the "scope" field is present in
  // either case.
  if (grant.scope) scope = *grant.scope;
  return {{"context", context},
          {"windows", grant.window_patterns},
          {"webviews", grant.webview_patterns},
          {"scope", scope}};
}

nlohmann::ordered_json grants_to_json(
    const std::map<std::string, std::vector<CommandGrant>>& table) {
  // Starting from object() makes an empty table come out as {} and not as null.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [key, grants] : table) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CommandGrant& grant : grants) list.push_back(grant_to_json(grant));
    out[key] = std::move(list);
  }
  return out;
}

nlohmann::ordered_json scope_to_json(const FacilityScope& scope) {
  return {{"allow", scope.allow}, {"deny", scope.deny}};
}

}  // namespace

// Joins the parts into the text that check_command later looks up whole, so "opener" with
// "open_url" gives "plugin:opener|open_url". A change to the separators must be made in both
// places.
std::vector<std::string> granted_facility_keys() {
  std::vector<std::string> keys;
  for (const FacilityGrant& grant : facility_grants()) {
    for (std::string_view command : grant.commands) {
      keys.push_back("plugin:" + std::string(grant.facility) + "|" + std::string(command));
    }
  }
  return keys;
}

PermissionSet build_permission_set(std::span<const std::string_view> page_commands) {
  PermissionSet set;
  set.app_manifest_present = true;
  for (std::string_view command : page_commands) {
    // Assignment replaces any earlier entry, so a command listed twice still ends with one grant.
    set.allowed[std::string(command)] = {main_window_local_grant()};
  }
  for (const std::string& key : granted_facility_keys()) {
    set.allowed[key] = {main_window_local_grant()};
  }
  set.facility_scopes["opener"] = FacilityScope{
      .allow = {{{"url", "mailto:*"}},
                {{"url", "tel:*"}},
                {{"url", "http://*"}},
                {{"url", "https://*"}}},
      .deny = {},
  };
  return set;
}

bool glob_matches(std::string_view pattern, std::string_view text) {
  // Iterative matching with one remembered star: linear in practice, no recursion.
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // A star first stands for an empty run; its place and the text position are kept for a
      // retry.
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star takes in one more character and matching resumes behind it.
      // For "a*bc" against "abbc", the star is first empty, "b" matches, then "c" meets "b"; the
      // star now covers the first "b" and the rest fits. Earlier stars need no retry, since the
      // last one can absorb whatever they could.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars may match nothing, but other pattern text left over means failure: "ab" does
  // not match "a".
  return p == pattern.size();
}

Result<CommandRoute> check_command(const PermissionSet& set, std::string_view key,
                                   const CallOrigin& origin) {
  const std::string key_text(key);
  const auto refuse = [&] {
    return failure(fill_message(kCommandNotAllowed, "command", key_text));
  };
  // Denial goes by key alone: it comes before the grants, and neither the origin nor the entry's
  // own grant list is looked at.
  if (set.denied.contains(key_text)) return refuse();

  CommandRoute route;
  constexpr std::string_view kFacilityPrefix = "plugin:";
  if (key.starts_with(kFacilityPrefix)) {
    route.facility = true;
    const std::string_view rest = key.substr(kFacilityPrefix.size());
    // For "plugin:opener|open_url" the facility is "opener" and the command "open_url". Without a
    // bar, substr takes the whole rest as the facility and the command stays empty. A second bar
    // ends the command name, but the lookup below still uses the full key.
    const auto bar = rest.find('|');
    route.facility_name = std::string(rest.substr(0, bar));
    if (bar != std::string_view::npos) {
      const std::string_view after = rest.substr(bar + 1);
      route.command = std::string(after.substr(0, after.find('|')));
    }
  } else {
    route.command = key_text;
  }

  // Only an app command from a local page, in a set without a manifest, passes without a grant.
  // Sets from build_permission_set have the manifest flag on, so there every key needs one.
  const bool checked = route.facility || !origin.local_page || set.app_manifest_present;
  if (checked) {
    const auto grants = set.allowed.find(key_text);
    bool kept = false;
    if (grants != set.allowed.end()) {
      for (const CommandGrant& grant : grants->second) {
        if (grant_fits(grant, origin)) kept = true;
      }
    }
    if (!kept) return refuse();
  }
  return route;
}

// Refusal is the default: a missing "opener" scope or a URL that no entry matches is refused. Deny
// entries are tried before allow entries, so a URL matching both is refused.
Status check_opener_url(const PermissionSet& set, std::string_view url, bool names_program) {
  const auto refuse = [&] { return failure(fill_message(kUrlNotAllowed, "url", url)); };
  if (names_program) return refuse();
  const auto scope = set.facility_scopes.find("opener");
  if (scope == set.facility_scopes.end()) return refuse();
  for (const auto& entry : scope->second.deny) {
    if (url_entry_matches(entry, url)) return refuse();
  }
  for (const auto& entry : scope->second.allow) {
    if (url_entry_matches(entry, url)) return {};
  }
  return refuse();
}

nlohmann::ordered_json permission_set_to_json(const PermissionSet& set) {
  nlohmann::ordered_json command_scopes = nlohmann::ordered_json::object();
  for (const auto& [number, scope] : set.command_scopes) {
    // JSON object keys are strings, so the number is written in decimal. The entries keep the
    // map's numeric order, 2 before 10.
    command_scopes[std::to_string(number)] = scope_to_json(scope);
  }
  nlohmann::ordered_json facility_scopes = nlohmann::ordered_json::object();
  for (const auto& [facility, scope] : set.facility_scopes) {
    facility_scopes[facility] = scope_to_json(scope);
  }
  return {
      {"appPermission", kAppPermission},        {"appManifestPresent", set.app_manifest_present},
      {"allowed", grants_to_json(set.allowed)}, {"denied", grants_to_json(set.denied)},
      {"commandScopes", command_scopes},        {"facilityScopes", facility_scopes}};
}

}  // namespace qv::platform
