/*
 * Supplies the values a workspace starts with. The WebDAV defaults are built once here and used
 * both for a fresh document and by the JSON descriptions when a file leaves the section out, so
 * the two cases agree.
 */
#include "support/package_info.h"
#include "support/provider_defaults.h"
#include "workspace/settings_document.h"

namespace qv::workspace {

std::string default_webdav_remote_path() { return std::string(support::kDisplayName); }

std::string default_webdav_sync_mode() { return "manual"; }

WorkspaceWebdavSettings default_webdav_settings() {
  // Fields not set here keep their initial state: server URL and username empty, and no snapshot,
  // backup or restore recorded.
  WorkspaceWebdavSettings settings;
  settings.remote_path = default_webdav_remote_path();
  settings.sync_mode = default_webdav_sync_mode();
  settings.auto_sync_interval_minutes = 60;
  return settings;
}

WorkspaceSettingsDocument default_settings_document(std::uint64_t updated_at_epoch_ms) {
  WorkspaceSettingsDocument document;
  document.schema_version = 1;
  document.locale = "zh";
  document.theme = "system";
  document.ai.default_provider = "openai";
  // The map sorts by key, so the written order is anthropic, gemini, openai, orcarouter, whatever
  // the order here.
  document.ai.provider_configs = {
      {"openai", {std::string(kOpenAiDefaultBaseUrl), std::string(kOpenAiDefaultModel)}},
      {"anthropic", {std::string(kAnthropicDefaultBaseUrl), std::string(kAnthropicDefaultModel)}},
      {"gemini", {std::string(kGeminiDefaultBaseUrl), std::string(kGeminiDefaultModel)}},
      {"orcarouter",
       {std::string(kOrcaRouterDefaultBaseUrl), std::string(kOrcaRouterDefaultModel)}},
  };
  document.editor = {.auto_save = true, .auto_save_interval_ms = 500};
  document.window = {
      .remember_window_state = true, .restore_last_workspace = true, .minimize_to_tray = true};
  document.sync.webdav = default_webdav_settings();
  document.privacy.mask_enabled = true;
  document.updated_at_epoch_ms = updated_at_epoch_ms;
  return document;
}

}  // namespace qv::workspace
