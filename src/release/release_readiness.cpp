/*
 * Turns the shell configuration, the tray state and one workspace setting into a flat record of
 * facts, then words the facts that fall short as blockers or warnings. The command gathers the
 * three inputs and hands them to the builder, which does no reading of its own and so can be
 * called with any configuration. Facts come first, because the messages and the combined
 * updater_configured flag are worked out from them. The JSON writer then lays the record out under
 * camelCase keys.
 */
#include "release/release_readiness.h"

#include <string_view>

#include "platform/paths.h"
#include "platform/tray_rules.h"
#include "support/unicode_trim.h"
#include "workspace/settings_store.h"

namespace qv::release {
namespace {

using Json = nlohmann::ordered_json;

// Blank as every other reader of settings and configuration judges it: Unicode white space.
bool is_blank(std::string_view text) { return support::trim_unicode_whitespace(text).empty(); }

// Changes only the bytes A to Z, so the result does not depend on the process locale and
// multi-byte UTF-8 characters pass through intact.
std::string ascii_lowercase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A missing key, a value of another type and a parent that is not an object all give null, so
// callers need one check. The pointer refers into the object passed in and is good only while that
// object lives unchanged.
const Json* member_of_type(const Json& object, const char* key, Json::value_t type) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->type() != type) return nullptr;
  return &*it;
}

}  // namespace

ReleaseReadinessSnapshot build_release_readiness_snapshot(
    const platform::ShellConfiguration& config, bool tray_icon_ready, bool remember_window_state) {
  ReleaseReadinessSnapshot snapshot;
  snapshot.bundle_active = config.bundle.active;
  // Each case must set the mode: an empty one would differ from "disabled" and count as enabled
  // below.
  switch (config.bundle.create_updater_artifacts) {
    case platform::UpdaterArtifacts::kDisabled:
      snapshot.updater_artifacts_mode = "disabled";
      break;
    case platform::UpdaterArtifacts::kCurrent:
      snapshot.updater_artifacts_mode = "current";
      break;
    case platform::UpdaterArtifacts::kV1Compatible:
      snapshot.updater_artifacts_mode = "v1_compatible";
      break;
  }
  snapshot.updater_artifacts_enabled = snapshot.updater_artifacts_mode != "disabled";
  snapshot.tray_icon_ready = tray_icon_ready;
  snapshot.remember_window_state_enabled = remember_window_state;

  auto updater = config.plugins.is_object() ? config.plugins.find("updater") : config.plugins.end();
  // An updater entry of the wrong type, such as null, still counts as declared; the typed look-ups
  // below then find nothing and the defaults stay.
  if (config.plugins.is_object() && updater != config.plugins.end()) {
    snapshot.updater_config_declared = true;
    if (const Json* endpoints = member_of_type(*updater, "endpoints", Json::value_t::array)) {
      for (const Json& endpoint : *endpoints) {
        if (!endpoint.is_string()) continue;
        const std::string& text = endpoint.get_ref<const std::string&>();
        // Blank strings are not counted, and entries that are not strings were skipped above:
        // ["feed", " ", 7] counts 1.
        if (!is_blank(text)) ++snapshot.updater_endpoint_count;
        const std::string lowered = ascii_lowercase(text);
        // One match anywhere in one address sets the flag for the whole list; lowering first lets
        // "LOCALHOST" match too.
        if (lowered.find("127.0.0.1") != std::string::npos ||
            lowered.find("localhost") != std::string::npos) {
          snapshot.updater_uses_localhost = true;
        }
      }
    }
    if (const Json* pubkey = member_of_type(*updater, "pubkey", Json::value_t::string)) {
      snapshot.updater_pubkey_configured = !is_blank(pubkey->get_ref<const std::string&>());
    }
    if (const Json* windows = member_of_type(*updater, "windows", Json::value_t::object)) {
      if (const Json* mode = member_of_type(*windows, "installMode", Json::value_t::string)) {
        snapshot.updater_windows_install_mode = mode->get<std::string>();
      }
    }
    if (const Json* insecure = member_of_type(*updater, "dangerousInsecureTransportProtocol",
                                              Json::value_t::boolean)) {
      snapshot.updater_dangerous_insecure_transport = insecure->get<bool>();
    }
  }
  // Needs both halves, and has to follow the updater block that fills them in: two endpoints with
  // a blank pubkey give false.
  snapshot.updater_configured =
      snapshot.updater_endpoint_count > 0 && snapshot.updater_pubkey_configured;

  // The checks are independent, so one gap can give several messages: with no updater section, the
  // section, endpoint and pubkey blockers all appear.
  if (!snapshot.bundle_active) {
    snapshot.blockers.push_back("Bundling is not active in the shell configuration.");
  }
  if (!snapshot.updater_artifacts_enabled) {
    snapshot.blockers.push_back(
        "Updater artifacts are not enabled in bundle.createUpdaterArtifacts.");
  }
  if (!snapshot.updater_config_declared) {
    snapshot.blockers.push_back("The updater section is missing from the shell configuration.");
  }
  if (snapshot.updater_endpoint_count == 0) {
    snapshot.blockers.push_back("Updater endpoints are not configured yet.");
  }
  if (!snapshot.updater_pubkey_configured) {
    snapshot.blockers.push_back("Updater pubkey is not configured yet.");
  }

  if (snapshot.updater_dangerous_insecure_transport) {
    snapshot.warnings.push_back(
        "Updater config allows insecure transport so the local smoke feed can run over HTTP.");
  }
  if (snapshot.updater_uses_localhost) {
    snapshot.warnings.push_back(
        "Updater endpoint currently targets localhost, which is suitable for local smoke only.");
  }
  if (!snapshot.tray_icon_ready) {
    snapshot.warnings.push_back(
        "The system tray icon was not created, so close-to-tray will not work.");
  }
  if (!snapshot.remember_window_state_enabled) {
    snapshot.warnings.push_back("rememberWindowState is currently disabled in workspace settings.");
  }
  // Limited to a declared section, so a missing one is reported only by the blockers above.
  if (snapshot.updater_config_declared && !snapshot.updater_configured) {
    snapshot.warnings.push_back(
        "Updater config is declared, but the feed/signing chain is still incomplete.");
  }
  return snapshot;
}

// Reads the settings and the tray state anew on each call; a failed root or settings load returns
// before anything is built.
Result<ReleaseReadinessSnapshot> get_release_readiness_snapshot(platform::AppHandle&) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  const auto settings = QV_TRY(workspace::load_workspace_settings(root));
  return build_release_readiness_snapshot(platform::build_shell_configuration(),
                                          platform::tray_ready(),
                                          settings.window.remember_window_state);
}

// A field added to the snapshot reaches the output only when it gets a line here.
void write_json(JsonWriter& out, const ReleaseReadinessSnapshot& snapshot) {
  JsonObjectWriter object(out);
  object.member("bundleActive", snapshot.bundle_active);
  object.member("updaterPluginWired", snapshot.updater_plugin_wired);
  object.member("updaterConfigDeclared", snapshot.updater_config_declared);
  object.member("updaterConfigured", snapshot.updater_configured);
  object.member("updaterArtifactsEnabled", snapshot.updater_artifacts_enabled);
  object.member("updaterArtifactsMode", snapshot.updater_artifacts_mode);
  object.member("updaterEndpointCount", snapshot.updater_endpoint_count);
  object.member("updaterPubkeyConfigured", snapshot.updater_pubkey_configured);
  object.member("updaterDangerousInsecureTransport", snapshot.updater_dangerous_insecure_transport);
  object.member("updaterUsesLocalhost", snapshot.updater_uses_localhost);
  object.member("updaterWindowsInstallMode", snapshot.updater_windows_install_mode);
  object.member("trayIconReady", snapshot.tray_icon_ready);
  object.member("rememberWindowStateEnabled", snapshot.remember_window_state_enabled);
  object.member("blockers", snapshot.blockers);
  object.member("warnings", snapshot.warnings);
}

}  // namespace qv::release
