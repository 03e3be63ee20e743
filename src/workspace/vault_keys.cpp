/*
 * Rules for the names the vault uses: the store target of a key, the test for device keys, and
 * provider names. Device keys and provider names are matched after trimming and ASCII lowering,
 * while targets and provider keys are taken byte for byte.
 */
#include "workspace/vault_keys.h"

#include <array>
#include <utility>

#include "support/unicode_trim.h"

namespace qv::workspace {
namespace {

constexpr std::string_view kTargetPrefix = "Quorvane/";
constexpr std::string_view kProviderKeyPrefix = "provider.";
constexpr std::string_view kProviderKeySuffix = ".api_key";

// Changes only A to Z, independent of the locale, so the bytes of multi-byte UTF-8 characters stay
// intact.
std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

}  // namespace

// Reading and writing a value must use the same target, so changing the prefix would leave values
// already stored out of reach.
std::string vault_credential_target(std::string_view key) {
  std::string target(kTargetPrefix);
  target += key;
  return target;
}

bool is_device_credential_key(std::string_view key) {
  const std::string lowered = ascii_lower(support::trim_unicode_whitespace(key));
  return lowered.starts_with("platform.device.") || lowered.starts_with("legacy.platform.device.");
}

std::optional<std::string> canonical_provider_id(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kNames{{
      {"openai", "openai"},
      {"custom", "openai"},
      {"azure", "openai"},
      {"anthropic", "anthropic"},
      {"gemini", "gemini"},
      {"orcarouter", "orcarouter"},
      {"orca-router", "orcarouter"},
      {"orca_router", "orcarouter"},
  }};
  const std::string lowered = ascii_lower(support::trim_unicode_whitespace(name));
  for (const auto& [alias, id] : kNames) {
    if (lowered == alias) return std::string(id);
  }
  return std::nullopt;
}

std::optional<std::string> provider_id_from_key(std::string_view key) {
  // The length test stops the prefix and suffix from sharing a dot: "provider.api_key" matches
  // both but has 16 characters, fewer than 9 + 8, and the subtraction below would wrap around.
  // "provider.openai.api_key" has 23, leaving the 6 of "openai".
  if (key.size() < kProviderKeyPrefix.size() + kProviderKeySuffix.size() ||
      !key.starts_with(kProviderKeyPrefix) || !key.ends_with(kProviderKeySuffix)) {
    return std::nullopt;
  }
  return std::string(key.substr(kProviderKeyPrefix.size(), key.size() - kProviderKeyPrefix.size() -
                                                               kProviderKeySuffix.size()));
}

}  // namespace qv::workspace
