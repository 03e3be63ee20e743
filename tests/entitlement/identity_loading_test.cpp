// Identity loading through the dispatcher, against the platform double: which device a load
// picks, registers or refuses, what the recovery status then says, and when it answers from
// its caches.
#include <gtest/gtest.h>

#include "entitlement/device_identity.h"
#include "entitlement/device_key.h"
#include "entitlement/platform_error.h"
#include "entitlement/platform_fixture.h"

namespace qv::entitlement {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCurrentCredential = "11111111-2222-4333-8444-555555555555";
constexpr const char* kLegacyCredential = "66666666-7777-4888-9999-aaaaaaaaaaaa";

struct IdentityLoading : test::PlatformWorkspace {
  fs::path legacy_root() const { return home.folder() / "data" / "com.vendrasi.desktop" / "workspace"; }

  // A device the double knows, stored as WORKSPACE's record with its key in the store.
  DeviceSigningKey known_device(const fs::path& workspace, const fs::path& record_path,
                                const std::string& device_id, const char* credential,
                                std::int64_t credits = 2500) {
    const DeviceSigningKey key = generate_signing_key();
    platform.add_device({device_id, "usr-" + device_id, public_key_base64(key), credits});
    const DeviceIdentity record{.install_id = credential, .hw_hash = std::string(64, 'c'),
                                .device_id = device_id, .user_id = "usr-" + device_id,
                                .registered_at_epoch_ms = 1, .credential_id = credential};
    EXPECT_TRUE(write_device_identity(record_path, record));
    store.put("Quorvane/platform.device." + std::string(credential) + ".private_key",
              seed_base64(key));
    (void)workspace;
    return key;
  }
  void current_device(const std::string& id) {
    known_device(home.workspace_root(), device_identity_path(home.workspace_root()), id,
                 kCurrentCredential);
  }
  void legacy_device(const std::string& id) {
    known_device(legacy_root(), device_identity_path(legacy_root()), id, kLegacyCredential, 7000);
  }
  JsonValue platform_failure(const std::string& command, const JsonValue& args = JsonValue::object()) {
    return JsonValue::parse(call_error(command, args));
  }
  std::string status() { return call("get_device_recovery_status", JsonValue::object()).value(); }
};

TEST_F(IdentityLoading, AFreshWorkspaceCreatesRegistersAndThenAnswersFromTheCache) {
  EXPECT_EQ(status(), R"({"active":null,"candidates":[]})");
  const JsonValue account = call_ok("platform_account", JsonValue::object());
  EXPECT_EQ(account["creditsMilli"], 5000);
  ASSERT_EQ(platform.count("/v1/device/register"), 1u);
  EXPECT_EQ(platform.count("/v1/device/me"), 1u);
  EXPECT_EQ(status(), R"({"active":"current","candidates":[]})");

  fs::remove_all(entitlement());
  call_ok("platform_account", JsonValue::object());
  EXPECT_EQ(platform.count("/v1/device/me"), 1u) << "no identity file read, no check";
  EXPECT_EQ(platform.count("/v1/account/me"), 2u);
}

TEST_F(IdentityLoading, ALegacyKeyWithoutARecordBlocksANewDevice) {
  store.put("Quorvane/platform.device.private_key", base64_standard(std::string(32, 'q')));
  const JsonValue error = platform_failure("platform_register");
  EXPECT_EQ(error["code"], "device_recovery_required");
  EXPECT_EQ(error["message"], std::string(kDeviceRecoveryRequiredMessage));
  EXPECT_EQ(status(),
            R"({"active":null,"candidates":[{"source":"legacy","state":"recordUnavailable","deviceHint":null,"accountHint":null,"creditsMilli":null}]})");
  EXPECT_FALSE(fs::exists(device_identity_path(home.workspace_root())));
  EXPECT_EQ(platform.requests().size(), 0u);
}

TEST_F(IdentityLoading, APendingRecordWithoutItsKeyIsACredentialCandidate) {
  ASSERT_TRUE(write_device_identity(device_identity_path(home.workspace_root()),
                                    {.install_id = kCurrentCredential, .hw_hash = "h",
                                     .credential_id = kCurrentCredential,
                                     .pending_first_registration = true}));
  EXPECT_EQ(platform_failure("platform_account")["code"], "device_recovery_required");
  EXPECT_EQ(status(),
            R"({"active":null,"candidates":[{"source":"current","state":"credentialUnavailable","deviceHint":null,"accountHint":null,"creditsMilli":null}]})");
}

TEST_F(IdentityLoading, TwoVerifiedDevicesWaitForTheUsersChoice) {
  current_device("dev-current-0001");
  legacy_device("dev-legacy-0002");
  const JsonValue choice = platform_failure("platform_account");
  EXPECT_EQ(choice["code"], "device_recovery_choice");
  EXPECT_EQ(status(),
            R"({"active":null,"candidates":[)"
            R"({"source":"current","state":"verified","deviceHint":"ent-0001","accountHint":"ent-0001","creditsMilli":2500},)"
            R"({"source":"legacy","state":"verified","deviceHint":"acy-0002","accountHint":"acy-0002","creditsMilli":7000}]})");
  EXPECT_TRUE(fs::exists(recovered_legacy_path(home.workspace_root())))
      << "the verified legacy device is copied in";

  const JsonValue chosen = call_ok("platform_register", {{"source", "legacy"}});
  EXPECT_EQ(chosen["deviceId"], "dev-legacy-0002");
  EXPECT_EQ(test::read_file(identity_selection_path(home.workspace_root())),
            "{\n  \"source\": \"legacy\",\n  \"deviceId\": \"dev-legacy-0002\"\n}");
  EXPECT_EQ(JsonValue::parse(status())["active"], "legacy");

  reset_platform_identity_state();
  call_ok("platform_account", JsonValue::object());
  EXPECT_EQ(platform.requests().back().header("x-device-id"), "dev-legacy-0002")
      << "later loads follow the selection";
}

TEST_F(IdentityLoading, ASelectionNamingAnotherDeviceIsRefused) {
  current_device("dev-current-0001");
  ASSERT_TRUE(write_identity_selection(identity_selection_path(home.workspace_root()),
                                       {IdentitySource::current, "dev-gone"}));
  EXPECT_EQ(platform_failure("platform_account")["code"], "device_recovery_required");
  test::write_file(identity_selection_path(home.workspace_root()), "{");
  EXPECT_EQ(platform_failure("platform_register")["message"],
            std::string(kDeviceRecoveryRequiredMessage));
}

TEST_F(IdentityLoading, ARejectedKeyIsFollowedByTheNextOne) {
  current_device("dev-current-0001");
  const DeviceSigningKey right = *signing_key_from_seed(std::string(32, 'r'));
  platform.add_device({"dev-current-0001", "usr-current", public_key_base64(right), 900});
  const std::string fallback =
      R"({"schemaVersion":1,"entries":{"platform.device.private_key":{"encoding":"utf8_plaintext","encrypted":false,"value":")" +
      seed_base64(right) + R"(","importedFrom":"old","importedAtEpochMs":0}},"updatedAtEpochMs":0})";
  test::write_file(home.workspace_root() / "secrets" / "vault-fallback.json", fallback);

  const JsonValue registered = call_ok("platform_register", JsonValue::object());
  EXPECT_EQ(registered["creditsMilli"], 900);
  EXPECT_EQ(test::read_file(home.workspace_root() / "secrets" / "vault-fallback.json"), fallback)
      << "plaintext entries are only read";
  const auto stored = std::get<DeviceIdentity>(read_device_identity(device_identity_path(home.workspace_root())));
  EXPECT_NE(stored.credential_id, kCurrentCredential) << "the key that worked is kept in the store";
  EXPECT_EQ(store.peek("Quorvane/platform.device." + *stored.credential_id + ".private_key"),
            seed_base64(right));
}

TEST_F(IdentityLoading, FailedChecksAreGradedAndTheCurrentDevicesFailureIsReturned) {
  struct Case {
    int status;
    const char* state;
  };
  for (const Case& c : {Case{503, "retryPending"}, Case{401, "verificationFailed"},
                        Case{404, "verificationFailed"}, Case{429, "retryPending"}}) {
    reset_platform_identity_state();
    current_device("dev-current-0001");
    platform.set_device_check_fault(
        "dev-current-0001",
        {.status = c.status, .body = R"({"detail":{"code":"check_failed","message":"核验失败"}})"});
    const JsonValue error = platform_failure("platform_account");
    EXPECT_EQ(error, JsonValue::parse(R"({"status":)" + std::to_string(c.status) +
                                      R"(,"code":"check_failed","message":"核验失败"})"));
    const JsonValue candidate = JsonValue::parse(status())["candidates"][0];
    EXPECT_EQ(candidate["state"], c.state) << c.status;
    EXPECT_EQ(candidate["deviceHint"], "ent-0001");
  }
}

TEST_F(IdentityLoading, AFailureIsCachedForAWhileUnlessForced) {
  current_device("dev-current-0001");
  platform.set_device_check_fault("dev-current-0001", {.status = 503, .body = ""});
  const std::string first = call_error("platform_account", JsonValue::object());
  EXPECT_EQ(first, R"({"status":503,"code":"http_error","message":"服务端返回 503"})");
  fs::remove_all(entitlement());
  EXPECT_EQ(call_error("platform_account", JsonValue::object()), first);
  EXPECT_EQ(platform.count("/v1/device/me"), 1u) << "the cached error needs no network";
  (void)call("platform_register", JsonValue::object());
  EXPECT_EQ(platform.count("/v1/device/register"), 1u) << "force loads again";
}

TEST_F(IdentityLoading, ARefusedSignatureOnTheCachedDeviceDropsTheCache) {
  current_device("dev-current-0001");
  call_ok("platform_account", JsonValue::object());
  platform.set_fault("/v1/account/me", {.status = 401,
                                        .body = R"({"detail":{"code":"bad_signature","message":"签名无效"}})"});
  EXPECT_EQ(platform_failure("platform_account")["status"], 401);
  platform.clear_fault("/v1/account/me");
  call_ok("platform_account", JsonValue::object());
  EXPECT_EQ(platform.count("/v1/device/me"), 2u) << "the device was verified again";
}

TEST_F(IdentityLoading, ANewBaseAddressRebuildsTheState) {
  current_device("dev-current-0001");
  call_ok("platform_account", JsonValue::object());
  test::PlatformDouble other;
  point_at(other.base_url());
  EXPECT_EQ(platform_failure("platform_account")["code"], "bad_signature")
      << "the other platform does not know this device";
  EXPECT_EQ(other.count("/v1/device/me"), 1u);
  EXPECT_EQ(JsonValue::parse(status())["candidates"][0]["state"], "verificationFailed");
}

TEST_F(IdentityLoading, AFailedSwitchKeepsTheDeviceInUse) {
  current_device("dev-current-0001");
  call_ok("platform_account", JsonValue::object());
  EXPECT_EQ(platform_failure("platform_register", {{"source", "legacy"}})["code"],
            "device_recovery_required");
  EXPECT_EQ(JsonValue::parse(status())["active"], "current");
  call_ok("platform_account", JsonValue::object());
}

}  // namespace
}  // namespace qv::entitlement
