/*
 * Reads the settings file and the decoded provider map through one JSON record reader, into sorted
 * maps that fix the processing order.
 */
#include "importer/legacy_secure_settings.h"

namespace qv {

Result<std::map<std::string, LegacySecureSettingEntry>> parse_legacy_secure_settings(
    std::string_view text) {
  return read_json_text_as<std::map<std::string, LegacySecureSettingEntry>>(text);
}

Result<std::map<std::string, std::string>> parse_legacy_string_map(std::string_view text) {
  return read_json_text_as<std::map<std::string, std::string>>(text);
}

}  // namespace qv
