// The input record of the WebDAV-settings command, read from a call's arguments as a JSON object
// by member name or a JSON array in declared order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/records/record_reader.h"

namespace qv::sync {

struct WebdavSettingsUpdateInput {
  std::string server_url;
  std::string username;
  std::string remote_path;
  std::string sync_mode;
  std::uint32_t auto_sync_interval_minutes = 0;
  std::optional<std::string> password;
  // A password of its own for the sealed secrets of snapshots; absent or null keeps the stored
  // one, blank clears it. Last and defaulted, so the six-value array form still reads.
  std::optional<std::string> sealing_password;
};

constexpr auto describe_record(std::type_identity<WebdavSettingsUpdateInput>) {
  using R = WebdavSettingsUpdateInput;
  return record_description<R>(
      "WebdavSettingsUpdateInput", member("serverUrl", &R::server_url),
      member("username", &R::username), member("remotePath", &R::remote_path),
      member("syncMode", &R::sync_mode),
      member("autoSyncIntervalMinutes", &R::auto_sync_interval_minutes),
      member("password", &R::password),
      defaulted_member("sealingPassword", &R::sealing_password));
}

}  // namespace qv::sync
