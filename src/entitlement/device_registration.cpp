/*
 * Registers a device with the platform and checks it with a signed request. register_device pins
 * the record to its address, posts the unsigned body, saves the ids from the answer and hands the
 * record to verify_device, which asks the platform whose device it is. Both replies pass through
 * read_reply_record, which turns a bad status, unreadable text or a wrong shape into an error. The
 * record is saved before the first request and again after the answer, so that a later load can
 * carry on from where this one stopped.
 */
#include "entitlement/device_registration.h"

#include <memory>
#include <optional>

#include "entitlement/platform_address.h"
#include "entitlement/platform_clients.h"
#include "entitlement/signed_request.h"
#include "support/ascii.h"
#include "support/clock.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "support/records/record_reader.h"

namespace qv::entitlement {

struct RegisterResponse {
  std::string device_id;
  std::string user_id;
  bool free_granted = false;
};

constexpr auto describe_record(std::type_identity<RegisterResponse>) {
  using R = RegisterResponse;
  return record_description<R>("RegisterResponse", member("deviceId", &R::device_id),
                               member("userId", &R::user_id),
                               member("freeGranted", &R::free_granted));
}

struct DeviceMe {
  std::string device_id;
  std::optional<std::string> user_id;
  std::int64_t credits_milli = 0;
};

// Only userId may be absent, so a reply without it still reads as a record and verify_device can
// answer with its own account error instead of a malformed reply.
constexpr auto describe_record(std::type_identity<DeviceMe>) {
  using R = DeviceMe;
  return record_description<R>("DeviceMe", member("deviceId", &R::device_id),
                               defaulted_member("userId", &R::user_id),
                               member("creditsMilli", &R::credits_milli));
}

namespace {

// A 2xx reply read strictly as the record, nesting limited throughout; the two bad_response
// texts otherwise.
template <typename Record>
PlatformResult<Record> read_reply_record(const PlatformReply& reply) {
  // The status is judged first, so the body of an error reply is never held to the record's shape.
  if (reply.status < 200 || reply.status > 299) return std::unexpected(platform_http_error(reply));
  auto text = reply_body_text(reply);
  if (!text) {
    return std::unexpected(platform_error_owned(
        "bad_response", fill_message(kResponseUnreadableMessage, "cause", text.error())));
  }
  // Skipped members are not limited in depth by the record reader; a device reply's are.
  if (auto whole = parse_json_text(*text); !whole) {
    return std::unexpected(platform_error_owned(
        "bad_response", fill_message(kResponseMalformedMessage, "cause", whole.error())));
  }
  // A second parse of the same text, now into the record; the first one served only as a check and
  // its value is dropped.
  auto record = read_json_text_as<Record>(*text);
  if (!record) {
    return std::unexpected(platform_error_owned(
        "bad_response", fill_message(kResponseMalformedMessage, "cause", record.error())));
  }
  return std::move(*record);
}

// Only a request that got no reply fails here, as network_error. An HTTP error status comes back
// as an ordinary reply and is left to read_reply_record.
PlatformResult<PlatformReply> post_registration(const std::string& base_url, std::string body) {
  http::Request request;
  request.method = "POST";
  request.url = base_url + "/v1/device/register";
  request.headers = {{"Content-Type", "application/json"}};
  request.body = std::move(body);
  auto reply = execute_platform_request(
      prepare_on_client(platform_recovery_client(), std::move(request)));
  if (!reply) {
    return std::unexpected(platform_error_owned(
        "network_error", fill_message(kNetworkRequestFailedMessage, "cause", reply.error().text)));
  }
  return std::move(*reply);
}

}  // namespace

// The order of the member calls is the order in the text, so a new member has to go in at its
// alphabetical place to keep the keys sorted.
std::string registration_body(const DeviceIdentity& record, std::string_view app_version,
                              const DeviceSigningKey& key) {
  JsonWriter out(JsonForm::compact);
  {
    // The object has to be finished before the text is taken, hence the block around its writer.
    JsonObjectWriter object(out);
    object.member("app_version", app_version);
    object.member("arch", "x86_64");
    object.member("hw_hash", record.hw_hash);
    object.member("install_id", record.install_id);
    object.member("locale", "zh-CN");
    object.member("os", "windows");
    object.member("os_version", "");
    object.member("pubkey", public_key_base64(key));
  }
  return std::move(out).take();
}

PlatformResult<RegistrationOutcome> register_device(DeviceIdentity record,
                                                    const std::filesystem::path& workspace_root,
                                                    const std::string& base_url,
                                                    const std::string& app_version,
                                                    const DeviceSigningKey& key) {
  // Checked before the address is pinned: a pinned address the rule refuses could never be
  // registered at, nor left.
  if (auto allowed = check_platform_base_url(base_url); !allowed) {
    return std::unexpected(platform_error_owned("request_build_error", allowed.error()));
  }
  const auto record_path = device_identity_path(workspace_root);
  // The pin is saved before the request because the platform may register the device and the
  // answer still get lost; the retry must then reach the same address. For example, a record
  // pinned to address A is refused when the base URL is now B, and nothing is sent.
  if (!record.first_registration_endpoint) {
    record.first_registration_endpoint = base_url;
    if (auto pinned = write_device_identity(record_path, record); !pinned) {
      return std::unexpected(platform_error_owned("persist_failed", pinned.error()));
    }
  } else if (*record.first_registration_endpoint != base_url) {
    return std::unexpected(
        platform_error("device_recovery_required", kFirstRegistrationUnconfirmedMessage));
  }

  auto reply = post_registration(base_url, registration_body(record, app_version, key));
  if (!reply) return std::unexpected(std::move(reply).error());
  auto registered = read_reply_record<RegisterResponse>(*reply);
  if (!registered) return std::unexpected(std::move(registered).error());
  // Nothing from the answer enters the record until both ids have passed.
  if (registered->device_id.empty() || registered->user_id.empty() ||
      !is_keepable_platform_id(registered->device_id) ||
      !is_keepable_platform_id(registered->user_id)) {
    return std::unexpected(platform_error("bad_response", kNoDeviceOrAccountMessage));
  }

  record.device_id = registered->device_id;
  record.user_id = registered->user_id;
  // The time is informative only: without a clock reading the field is cleared and the
  // registration still goes through.
  if (const auto now = now_epoch_ms()) {
    record.registered_at_epoch_ms = static_cast<std::uint64_t>(*now);
  } else {
    record.registered_at_epoch_ms.reset();
  }
  record.pending_first_registration = false;
  // Saved before the signed check, since the platform has accepted the device by now. If that
  // check fails, the next load finds a device_id in the record and verifies this device instead of
  // registering it again.
  if (auto saved = write_device_identity(record_path, record); !saved) {
    return std::unexpected(platform_error_owned("persist_failed", saved.error()));
  }

  auto verification = verify_device(std::move(record), base_url, key);
  if (!verification) return std::unexpected(std::move(verification).error());
  return RegistrationOutcome{std::move(verification->verified), verification->credits_milli,
                             registered->free_granted};
}

// The errors of the request and the reply are passed on as they come, because
// probe_identity_candidates looks for bad_signature to decide whether another key is worth trying.
PlatformResult<DeviceVerification> verify_device(DeviceIdentity record,
                                                 const std::string& base_url,
                                                 const DeviceSigningKey& key) {
  PlatformRequest request;
  // The signed call takes its identity from a VerifiedDevice, so a provisional one is built from
  // the record and key under test. It gets a copy of the record, which is still needed below.
  request.device = std::make_shared<const VerifiedDevice>(VerifiedDevice{record, base_url, key});
  request.client = platform_recovery_client();
  request.method = "GET";
  request.path = "/v1/device/me";
  auto reply = send_platform_request(request);
  if (!reply) return std::unexpected(std::move(reply).error());
  auto me = read_reply_record<DeviceMe>(*reply);
  if (!me) return std::unexpected(std::move(me).error());
  // An absent userId is looked at as empty text here; whether there is an account at all is the
  // next test's question.
  if (!is_keepable_platform_id(me->user_id.value_or(""))) {
    return std::unexpected(platform_error(
        "bad_response", fill_message(kResponseMalformedMessage, "cause", kUserIdMalformedMessage)));
  }
  if (!me->user_id || me->user_id->empty()) {
    return std::unexpected(
        platform_error("device_recovery_required", kOriginalAccountUnavailableMessage));
  }
  // The platform's deviceId is compared, never adopted: a record without a device_id of its own
  // fails even though the signed request was answered.
  if (!record.device_id || record.device_id->empty() || *record.device_id != me->device_id) {
    return std::unexpected(platform_error("device_recovery_required", kDeviceMismatchMessage));
  }
  // Changes only the returned copy; saving it is up to the caller.
  record.user_id = me->user_id;
  return DeviceVerification{
      std::make_shared<const VerifiedDevice>(VerifiedDevice{std::move(record), base_url, key}),
      me->credits_milli};
}

}  // namespace qv::entitlement
