// The input records of the settings and secret-vault commands, read from a call's arguments as
// a JSON object by member name or a JSON array in declared order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/records/record_reader.h"

namespace qv::workspace {

// The two optional members tell "not sent" from a value: when absent, apply_appearance_settings
// keeps what is stored. The plain members overwrite the stored value on each call, so a caller
// must send their current state even when changing only the theme.
struct WorkspaceAppearanceSettingsUpdateInput {
  std::string locale;
  std::string theme;
  bool auto_save = false;
  std::optional<std::uint32_t> auto_save_interval_ms;
  bool remember_window_state = false;
  std::optional<bool> minimize_to_tray;
};

// In array form the values go by position, for example "en", "dark", true, 750, false, true, where
// 750 is the interval.
constexpr auto describe_record(std::type_identity<WorkspaceAppearanceSettingsUpdateInput>) {
  using R = WorkspaceAppearanceSettingsUpdateInput;
  return record_description<R>(
      "WorkspaceAppearanceSettingsUpdateInput", member("locale", &R::locale),
      member("theme", &R::theme), member("autoSave", &R::auto_save),
      member("autoSaveIntervalMs", &R::auto_save_interval_ms),
      member("rememberWindowState", &R::remember_window_state),
      member("minimizeToTray", &R::minimize_to_tray));
}

// The false is only the state before reading; the description names no default for the member.
struct PrivacySettingsUpdateInput {
  bool mask_enabled = false;
};

constexpr auto describe_record(std::type_identity<PrivacySettingsUpdateInput>) {
  using R = PrivacySettingsUpdateInput;
  return record_description<R>("PrivacySettingsUpdateInput",
                               member("maskEnabled", &R::mask_enabled));
}

struct SecretValueWriteInput {
  std::string key;
  std::optional<std::string> provider;
  std::optional<std::string> purpose;
  std::string value;
};

// Provider and purpose are optional but sit in the middle, so in array form the value is the
// fourth element even when both are null.
constexpr auto describe_record(std::type_identity<SecretValueWriteInput>) {
  using R = SecretValueWriteInput;
  return record_description<R>("SecretValueWriteInput", member("key", &R::key),
                               member("provider", &R::provider), member("purpose", &R::purpose),
                               member("value", &R::value));
}

}  // namespace qv::workspace
