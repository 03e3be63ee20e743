// The permission set: which command keys a page may call through the command bridge. Built
// once from fixed data (the app commands of the command table and the granted facility
// commands), read-only afterwards, so any thread may consult it.
//
// Keys: an app command is its bare name ("get_document"); a facility command is "plugin:",
// the facility, "|" and the command ("plugin:opener|open_url").
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace qv::platform {

enum class ExecutionContext {
  kLocal,   // the program's own embedded pages
  kRemote,  // any other address, matched by a URL pattern
};

struct CommandGrant {
  ExecutionContext context = ExecutionContext::kLocal;
  std::string remote_url_pattern;  // only for kRemote
  std::vector<std::string> window_patterns;
  std::vector<std::string> webview_patterns;
  std::optional<std::uint64_t> scope;
};

struct FacilityScope {
  std::vector<nlohmann::ordered_json> allow;
  std::vector<nlohmann::ordered_json> deny;
};

struct PermissionSet {
  std::map<std::string, std::vector<CommandGrant>> allowed;
  std::map<std::string, std::vector<CommandGrant>> denied;
  std::map<std::uint64_t, FacilityScope> command_scopes;
  std::map<std::string, FacilityScope> facility_scopes;
  // The app declares its own manifest, which puts its own commands under the check too.
  bool app_manifest_present = false;
};

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kAppPermission = "desktop-core";

// The app commands a page may call, each granted to the main window's own pages, and the
// granted facility commands. The program's one set is commands::app_permission_set().
PermissionSet build_permission_set(std::span<const std::string_view> page_commands);

// The facility commands that the grant names, as "plugin:…|…" keys in grant order.
std::vector<std::string> granted_facility_keys();

// Who is calling: the window and webview labels and whether the page is the program's own.
struct CallOrigin {
  std::string_view window_label;
  std::string_view webview_label;
  std::string_view page_url;
  bool local_page = false;
};

struct CommandRoute {
  bool facility = false;
  std::string facility_name;  // facility commands only
  std::string command;        // the app command's name, or the facility's command name
};

// Forwards the call (to the dispatcher or a facility) or refuses it with
// "Command KEY not allowed by ACL".
Result<CommandRoute> check_command(const PermissionSet& set, std::string_view key,
                                   const CallOrigin& origin);

// A glob over the whole text, case-sensitive; "*" matches any run of characters, "/" included.
bool glob_matches(std::string_view pattern, std::string_view text);

// The opener's rule for one URL: refused unless the facility scope allows it and does not deny
// it, with "Not allowed to open url URL". The scope's entries name no program, so a call that
// asks for a particular program is refused too.
Status check_opener_url(const PermissionSet& set, std::string_view url, bool names_program);

// The set as JSON, for the generated shell/permissions.json.
nlohmann::ordered_json permission_set_to_json(const PermissionSet& set);

}  // namespace qv::platform
