/*
 * Answers the platform commands by combining the identity loader, the signed call and the settings
 * store. Registration and the account overview both start from a verified device, then fill a flat
 * result that write_json turns into camelCase members. Updating the settings validates and stores
 * the address inside one modification of the document, and resets the cached identity only after
 * that succeeded.
 */
#include "entitlement/platform_commands.h"

#include "entitlement/identity_loading.h"
#include "entitlement/platform_address.h"
#include "entitlement/reply_fields.h"
#include "entitlement/signed_platform_call.h"
#include "platform/paths.h"
#include "support/unicode_trim.h"
#include "workspace/settings_store.h"

namespace qv::entitlement {
namespace {

// Absent, null and wrongly typed members all give nothing, so callers choose the default with
// value_or.
std::optional<std::string> as_string(const JsonValue* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<bool> as_bool(const JsonValue* value) {
  if (value == nullptr || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

}  // namespace

void write_json(JsonWriter& out, const RegisterResult& result) {
  JsonObjectWriter object(out);
  object.member("deviceId", result.device_id);
  object.member("userId", result.user_id);
  object.member("freeGranted", result.free_granted);
  object.member("creditsMilli", result.credits_milli);
  object.member("hwHint", result.hw_hint);
  object.member("installId", result.install_id);
  object.member("baseUrl", result.base_url);
}

void write_json(JsonWriter& out, const PlatformAccount& account) {
  JsonObjectWriter object(out);
  object.member("deviceId", account.device_id);
  object.member("userId", account.user_id);
  object.member("creditsMilli", account.credits_milli);
  object.member("planId", account.plan_id);
  object.member("planExpireAt", account.plan_expire_at);
  object.member("hwHint", account.hw_hint);
  object.member("installId", account.install_id);
  object.member("baseUrl", account.base_url);
  object.member("onlineCount", account.online_count);
  object.member("deviceStatus", account.device_status);
  object.member("phoneBound", account.phone_bound);
  object.member("emailBound", account.email_bound);
  object.member("freeGrantedMilli", account.free_granted_milli);
  object.member("emailBonusGranted", account.email_bonus_granted);
  object.member("emailBonusMilli", account.email_bonus_milli);
}

PlatformResult<RegisterResult> platform_register(const std::optional<IdentitySource>& source) {
  // Forcing the load means a cached identity or a recent cached failure does not answer for this
  // registration.
  auto outcome = load_platform_identity(source, true);
  if (!outcome) return std::unexpected(std::move(outcome).error());
  const VerifiedDevice& device = *outcome->verified;
  // Positional initialisation: the order must follow the fields of RegisterResult, where several
  // neighbours are strings and a swap would still compile.
  return RegisterResult{device.record.device_id.value_or(""),
                        device.record.user_id.value_or(""),
                        outcome->free_granted,
                        outcome->credits_milli,
                        first_characters(device.record.hw_hash, 8),
                        device.record.install_id,
                        device.base_url};
}

// Takes the device id, hardware hint, install id and base URL from the device, and everything else
// from the reply. The user id is among the latter, so it is empty when the reply lacks it, even if
// the device record has one.
PlatformResult<PlatformAccount> account_from_reply(const VerifiedDevice& device,
                                                   const JsonValue& reply) {
  PlatformAccount account;
  account.device_id = device.record.device_id.value_or("");
  account.hw_hint = first_characters(device.record.hw_hash, 8);
  account.install_id = device.record.install_id;
  account.base_url = device.base_url;

  const JsonValue* credits = reply_member(reply, "creditsMilli");
  // An absent or null balance keeps the initial 0. A value such as "12" in quotes is an error
  // instead, so a malformed balance is not shown as zero.
  if (credits != nullptr && !credits->is_null()) {
    const auto value = as_signed_integer(credits);
    if (!value) {
      return std::unexpected(platform_error(
          "bad_response",
          fill_message(kResponseMalformedMessage, "cause", kCreditsNotIntegerMessage)));
    }
    account.credits_milli = *value;
  }
  account.user_id = as_string(reply_member(reply, "userId")).value_or("");
  // The plan, online count and device status stay empty when unusable, which keeps "not told"
  // apart from a real 0.
  account.plan_id = as_signed_integer(reply_member(reply, "planId"));
  account.plan_expire_at = as_string(reply_member(reply, "planExpireAt"));
  account.online_count = as_signed_integer(reply_member(reply, "onlineCount"));
  account.device_status = as_signed_integer(reply_member(reply, "deviceStatus"));
  account.phone_bound = as_bool(reply_member(reply, "phoneBound")).value_or(false);
  account.email_bound = as_bool(reply_member(reply, "emailBound")).value_or(false);
  account.free_granted_milli =
      as_signed_integer(reply_member(reply, "freeGrantedMilli")).value_or(0);
  // Defaults to true, unlike the two bound flags: a reply that does not mention the bonus reads as
  // already granted.
  account.email_bonus_granted = as_bool(reply_member(reply, "emailBonusGranted")).value_or(true);
  account.email_bonus_milli =
      as_signed_integer(reply_member(reply, "emailBonusMilli")).value_or(0);
  return account;
}

PlatformResult<PlatformAccount> platform_account() {
  auto reply = call_signed_platform_json({.method = "GET", .path = "/v1/account/me"});
  if (!reply) return std::unexpected(std::move(reply).error());
  // Uses the device handed back with the reply rather than loading one again, so the device fields
  // and the account data belong to the same call.
  return account_from_reply(*reply->device, reply->value);
}

DeviceRecoveryStatus get_device_recovery_status() { return current_device_recovery_status(); }

Result<workspace::WorkspaceSettingsDocument> platform_settings_update(
    const PlatformSettingsUpdateInput& input) {
  const auto root = QV_TRY(platform::resolve_workspace_root());
  // Judged on the input before slashes are removed, so "/" also counts as a new address although
  // it is stored as empty.
  const bool reset_needed =
      input.base_url && !support::trim_unicode_whitespace(*input.base_url).empty();
  auto document = QV_TRY(workspace::modify_workspace_settings(
      root, [&input](workspace::WorkspaceSettingsDocument& settings) -> Status {
        if (input.base_url) {
          std::string address = without_trailing_slashes(
              support::trim_unicode_whitespace(*input.base_url));
          // Requests use the address trimmed, so white space left at its end is harmless.
          if (!address.empty()) {
            QV_TRY_STATUS(check_platform_base_url(support::trim_unicode_whitespace(address)));
          }
          settings.platform.base_url = std::move(address);
        }
        if (input.model) {
          // A blank model is stored as an empty string; only an absent one leaves the setting as
          // it was.
          settings.platform.model = std::string(support::trim_unicode_whitespace(*input.model));
        }
        return {};
      }));
  // Reached only when the modification succeeded, so a rejected address leaves the cached identity
  // in place.
  if (reset_needed) reset_platform_identity_state();
  return document;
}

}  // namespace qv::entitlement
