// The two records the interface sees from the updater: `AppUpdateCheck`, the answer of
// check_for_app_update, and `AppUpdateProgress`, the payload of "desktop://app-update-progress".
// Both are written as compact JSON with their keys in the order below.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "support/json_enum.h"
#include "support/json_writer.h"

namespace qv::update {

inline constexpr std::string_view kAppUpdateProgressEvent = "desktop://app-update-progress";

struct AppUpdateCheck {
  std::uint64_t checked_at_epoch_ms = 0;
  bool update_available = false;
  std::string current_version;
  std::optional<std::string> latest_version;
  std::optional<std::string> target;
  std::optional<std::string> download_url;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  bool force = false;
  std::optional<std::string> min_supported_version;
};

void write_json(JsonWriter& out, const AppUpdateCheck& check);

enum class AppUpdateStage { started, progress, installing, finished };

constexpr std::array<JsonEnumVariant<AppUpdateStage>, 4> describe_enum(
    std::type_identity<AppUpdateStage>) {
  return {{{"Started", AppUpdateStage::started},
           {"Progress", AppUpdateStage::progress},
           {"Installing", AppUpdateStage::installing},
           {"Finished", AppUpdateStage::finished}}};
}

struct AppUpdateProgress {
  AppUpdateStage event = AppUpdateStage::started;
  std::optional<std::uint64_t> content_length;
  std::uint64_t downloaded = 0;
  std::optional<std::string> version;
};

void write_json(JsonWriter& out, const AppUpdateProgress& progress);

}  // namespace qv::update
