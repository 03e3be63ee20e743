// The input record of the platform settings command: a new platform address and model alias,
// each left unchanged when absent or null. As an array, missing trailing values are absent.
#pragma once

#include <optional>
#include <string>

#include "support/records/record_reader.h"

namespace qv::entitlement {

struct PlatformSettingsUpdateInput {
  std::optional<std::string> base_url;
  std::optional<std::string> model;
};

constexpr auto describe_record(std::type_identity<PlatformSettingsUpdateInput>) {
  using R = PlatformSettingsUpdateInput;
  return record_description<R>("PlatformSettingsUpdateInput",
                               defaulted_member("baseUrl", &R::base_url),
                               defaulted_member("model", &R::model));
}

}  // namespace qv::entitlement
