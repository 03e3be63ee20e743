// The readers of the predecessor desktop app's secure-settings file: a JSON object from setting
// key to entry, each entry `{"encrypted": bool, "value": string}` or `[encrypted, value]`; and
// the plain string map that an unenciphered entry's value holds. A key given twice keeps the
// later entry. Failures are the JSON reader's messages with " at line L column C".
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "support/records/record_reader.h"
#include "support/result.h"

namespace qv {

struct LegacySecureSettingEntry {
  bool encrypted = false;  // whether `value` is still enciphered by the predecessor app
  std::string value;
};

constexpr auto describe_record(std::type_identity<LegacySecureSettingEntry>) {
  using R = LegacySecureSettingEntry;
  return record_description<R>("LegacySecureSettingEntry", member("encrypted", &R::encrypted),
                               member("value", &R::value));
}

Result<std::map<std::string, LegacySecureSettingEntry>> parse_legacy_secure_settings(
    std::string_view text);

Result<std::map<std::string, std::string>> parse_legacy_string_map(std::string_view text);

}  // namespace qv
