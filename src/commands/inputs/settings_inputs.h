// The input records of the secret-vault and WebDAV-settings commands, read from a call's
// arguments as a JSON object by member name or a JSON array in declared order. (The appearance
// and privacy inputs live with their bodies in workspace/settings_commands.h.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/record_reader.h"

namespace qv::commands {

struct SecretValueWriteInput {
  std::string key;
  std::optional<std::string> provider;
  std::optional<std::string> purpose;
  std::string value;
};

constexpr auto describe_record(std::type_identity<SecretValueWriteInput>) {
  using R = SecretValueWriteInput;
  return record_description<R>("SecretValueWriteInput", member("key", &R::key),
                               member("provider", &R::provider), member("purpose", &R::purpose),
                               member("value", &R::value));
}

struct WebdavSettingsUpdateInput {
  std::string server_url;
  std::string username;
  std::string remote_path;
  std::string sync_mode;
  std::uint32_t auto_sync_interval_minutes = 0;
  std::optional<std::string> password;
};

constexpr auto describe_record(std::type_identity<WebdavSettingsUpdateInput>) {
  using R = WebdavSettingsUpdateInput;
  return record_description<R>(
      "WebdavSettingsUpdateInput", member("serverUrl", &R::server_url),
      member("username", &R::username), member("remotePath", &R::remote_path),
      member("syncMode", &R::sync_mode),
      member("autoSyncIntervalMinutes", &R::auto_sync_interval_minutes),
      member("password", &R::password));
}

}  // namespace qv::commands
