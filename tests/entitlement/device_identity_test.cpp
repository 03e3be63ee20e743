// Device records and keys: the exact file form, the strict reading rules, where keys are looked
// up and stored, a new device, copying a verified one, and the vault probe.
#include "entitlement/device_identity.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>

#include "entitlement/device_creation.h"
#include "entitlement/device_key_store.h"
#include "entitlement/identity_probe.h"
#include "platform/credential_store_in_memory.h"
#include "test_support/scoped_data_home.h"

namespace qv::entitlement {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUuid = "0f8e6a52-91c4-4d0b-b7a3-5e2c9d1f4a86";

struct DeviceFiles : testing::Test {
  test::ScopedDataHome home;
  fs::path root = home.workspace_root();
  platform::InMemoryCredentialStore store;
  void SetUp() override { set_device_credential_store_for_testing(&store); }
  void TearDown() override { set_device_credential_store_for_testing(nullptr); }
  fs::path path = device_identity_path(root);
};

std::string vault_fallback_with(const std::string& key, const std::string& value) {
  return R"({"schemaVersion":1,"entries":{")" + key +
         R"(":{"encoding":"utf8_plaintext","encrypted":false,"value":")" + value +
         R"(","importedFrom":"old","importedAtEpochMs":0}},"updatedAtEpochMs":0})";
}

std::string seed_text(char fill) { return base64_standard(std::string(32, fill)); }

TEST_F(DeviceFiles, RecordsAreWrittenByteExactAndReadStrictly) {
  DeviceIdentity pending{.install_id = kUuid, .hw_hash = "ab", .credential_id = kUuid,
                         .pending_first_registration = true};
  ASSERT_TRUE(write_device_identity(path, pending));
  EXPECT_EQ(test::read_file(path),
            "{\n  \"installId\": \"0f8e6a52-91c4-4d0b-b7a3-5e2c9d1f4a86\",\n  \"hwHash\": \"ab\",\n"
            "  \"deviceId\": null,\n  \"userId\": null,\n  \"registeredAtEpochMs\": null,\n"
            "  \"credentialId\": \"0f8e6a52-91c4-4d0b-b7a3-5e2c9d1f4a86\",\n"
            "  \"pendingFirstRegistration\": true\n}");
  EXPECT_EQ(std::get<DeviceIdentity>(read_device_identity(path)), pending);

  struct Case {
    std::string text;
    std::optional<DeviceIdentity> expected;  // none: unreadable
  };
  const std::vector<Case> cases = {
      {R"({"installId":"i","hwHash":"h","extra":1})", DeviceIdentity{.install_id = "i", .hw_hash = "h"}},
      {R"(["i","h","d",null])", DeviceIdentity{.install_id = "i", .hw_hash = "h", .device_id = "d"}},
      {R"(["i","h","d"])", std::nullopt},
      {R"({"installId":"i"})", std::nullopt},
      {R"({"installId":"i","installId":"j","hwHash":"h"})", std::nullopt},
      {R"({"installId":"i","hwHash":"h"} x)", std::nullopt},
  };
  for (const Case& c : cases) {
    test::write_file(path, c.text);
    const auto read = read_device_identity(path);
    if (c.expected) {
      EXPECT_EQ(std::get<DeviceIdentity>(read), *c.expected) << c.text;
    } else {
      EXPECT_EQ(std::get<RecordUnreadable>(read).reason, "本地设备记录无法解析") << c.text;
    }
  }
  fs::remove(path);
  EXPECT_TRUE(std::holds_alternative<RecordMissing>(read_device_identity(path)));
  fs::create_directories(path);
  EXPECT_TRUE(std::get<RecordUnreadable>(read_device_identity(path))
                  .reason.starts_with("读取本地设备记录失败："));
}

TEST_F(DeviceFiles, SelectionsNameTheirSourceExactly) {
  const fs::path selection = identity_selection_path(root);
  ASSERT_TRUE(write_identity_selection(selection, {IdentitySource::legacy, "dev-9"}));
  EXPECT_EQ(test::read_file(selection), "{\n  \"source\": \"legacy\",\n  \"deviceId\": \"dev-9\"\n}");
  test::write_file(selection, R"({"source":"Legacy","deviceId":"d"})");
  EXPECT_EQ(std::get<RecordUnreadable>(read_identity_selection(selection)).reason,
            "本地设备记录无法解析");
}

// An id becomes a header of every signed request, so one that could end the header is never
// stored, whichever file it would go to.
TEST_F(DeviceFiles, IdsHoldingAControlCharacterAreNeverWritten) {
  const fs::path selection = identity_selection_path(root);
  for (const std::string& bad : {std::string("dv-inj\r\nX-Injected: yes"), std::string("a\tb"),
                                std::string("a\0b", 3), std::string("a\x7f")}) {
    const DeviceIdentity with_device{.install_id = kUuid, .hw_hash = "h", .device_id = bad};
    const DeviceIdentity with_user{.install_id = kUuid, .hw_hash = "h", .device_id = "d",
                                   .user_id = bad};
    for (const DeviceIdentity& record : {with_device, with_user}) {
      const auto written = write_device_identity(path, record);
      ASSERT_FALSE(written);
      EXPECT_EQ(written.error(), "设备 ID 或账号 ID 含有控制字符");
    }
    EXPECT_FALSE(write_identity_selection(selection, {IdentitySource::current, bad}));
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(selection));
  EXPECT_TRUE(write_device_identity(path, {.install_id = kUuid, .hw_hash = "h", .device_id = "dév 1"}));
}

TEST_F(DeviceFiles, KeysAreFoundUnderEveryFormOfTheirIdAndStoredOnlyInTheCredentialStore) {
  const std::string target = "Quorvane/platform.device." + std::string(kUuid) + ".private_key";
  for (const std::string& id : {std::string(kUuid), std::string("{0F8E6A52-91C4-4D0B-B7A3-5E2C9D1F4A86}"),
                               std::string("0f8e6a5291c44d0bb7a35e2c9d1f4a86"),
                               "urn:uuid:" + std::string(kUuid)}) {
    const auto locations = device_key_locations(root, id);
    ASSERT_TRUE(locations) << id;
    EXPECT_EQ(device_key_target(*locations), target);
    EXPECT_EQ(locations->key_file, root / "entitlement" / "credentials" / (std::string(kUuid) + ".key"));
  }
  EXPECT_EQ(device_key_locations(root, "abc").error(), "设备安装 ID 无效");

  DeviceIdentity record{.install_id = "i", .hw_hash = "h", .credential_id = kUuid};
  EXPECT_FALSE(read_device_private_key(root, record));
  test::write_file(root / "entitlement" / "credentials" / (std::string(kUuid) + ".key"),
                   seed_text('a') + "\n");
  EXPECT_EQ(read_device_private_key(root, record)->seed[0], 'a') << "the key file is read";

  store.put(target, "  " + seed_text('b') + "\n");
  EXPECT_EQ(read_device_private_key(root, record)->seed[0], 'b') << "the store comes first";
  for (const std::string& bad : {base64_standard(std::string(31, 'c')), base64_standard(std::string(33, 'c')),
                                std::string("not base64")}) {
    store.put(target, bad);
    EXPECT_FALSE(read_device_private_key(root, record)) << "the key file is not consulted then";
  }

  ASSERT_TRUE(store_device_private_key(root, kUuid, seed_text('d')));
  EXPECT_EQ(store.peek(target), seed_text('d'));
  EXPECT_EQ(test::read_file(root / "entitlement" / "credentials" / (std::string(kUuid) + ".key")),
            seed_text('a') + "\n")
      << "key files are only read";
  store.fail_writes(5);
  EXPECT_EQ(store_device_private_key(root, kUuid, seed_text('e')).error(),
            "暂时无法保存到系统设备凭据库");
}

TEST(DeviceKeys, DecodingIsCanonical) {
  EXPECT_TRUE(decode_device_private_key(" " + seed_text('x') + "\r\n"));
  std::string noncanonical = seed_text('x');
  ASSERT_EQ(noncanonical[42], 'g');
  noncanonical[42] = 'h';  // the same bits with a spare bit set
  EXPECT_FALSE(decode_device_private_key(noncanonical));
  EXPECT_FALSE(decode_device_private_key(seed_text('x').substr(0, 43)));
}

TEST_F(DeviceFiles, ANewDeviceIsPendingWithItsKeyInTheStoreAndNowhereElse) {
  const auto created = create_device_identity(root);
  ASSERT_TRUE(created) << created.error();
  const auto read = std::get<DeviceIdentity>(read_device_identity(path));
  EXPECT_EQ(read, created->record);
  EXPECT_EQ(read.credential_id, read.install_id);
  EXPECT_TRUE(read.pending_first_registration);
  EXPECT_FALSE(read.device_id || read.user_id || read.registered_at_epoch_ms);
  EXPECT_EQ(test::read_file(path).find("firstRegistrationEndpoint"), std::string::npos);
  EXPECT_EQ(read.hw_hash, hardware_hash(machine_fingerprint()));
  EXPECT_EQ(read.hw_hash.size(), 64u);
  EXPECT_EQ(read_device_private_key(root, read)->seed, created->key.seed);
  EXPECT_EQ(store.size(), 1u);
  EXPECT_FALSE(fs::exists(root / "entitlement" / "credentials"));

  fs::remove(path);
  store.fail_writes(5);
  EXPECT_EQ(create_device_identity(root).error(), "暂时无法保存到系统设备凭据库");
  EXPECT_FALSE(fs::exists(path)) << "no record without a stored key";
}

TEST(HardwareHash, IsKeyedWithTheBuildSettingLabel) {
  ASSERT_EQ(kHardwareHashLabel, QV_HARDWARE_HASH_LABEL);
  ASSERT_EQ(kHardwareHashLabel.size(), 33u);
  for (const char c : kHardwareHashLabel) EXPECT_TRUE(c >= 0x20 && c < 0x7F);
  const std::string message = "windows|machine-1";
  unsigned char mac[32];
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(QV_HARDWARE_HASH_LABEL),
                              33);
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                message.size());
  crypto_auth_hmacsha256_final(&state, mac);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
  EXPECT_EQ(hardware_hash("machine-1"), hex);
}

TEST(MachineFingerprint, FallsBackToHostAndUser) {
  test::ScopedDataHome home;
  const fs::path id_file = home.folder() / "machine-id";
  test::write_file(id_file, "  4c4c4544004d\nsecond\n");
  EXPECT_EQ(machine_fingerprint(id_file), "4c4c4544004d");
  test::write_file(id_file, " \n");
  ::setenv("COMPUTERNAME", "", 1);
  ::setenv("USERNAME", "ann", 1);
  EXPECT_EQ(machine_fingerprint(id_file), "|ann");
  ::unsetenv("COMPUTERNAME");
  ::unsetenv("HOSTNAME");
  ::unsetenv("USERNAME");
  ::setenv("USER", "bob", 1);
  EXPECT_EQ(machine_fingerprint(home.folder() / "none"), "unknown-host|bob");
}

TEST_F(DeviceFiles, AVerifiedDeviceIsCopiedOnceUnderAFreshCredential) {
  const DeviceSigningKey key = *signing_key_from_seed(std::string(32, 'k'));
  const VerifiedDevice device{{.install_id = "i", .hw_hash = "h", .device_id = "dev-1",
                               .user_id = "usr-1", .credential_id = "old"},
                              "https://p",
                              key};
  const IdentityProbe legacy{RecordMissing{}, home.folder() / "legacy", IdentitySource::legacy, false};
  persist_verified_identity(root, legacy, device);
  const auto copied = std::get<DeviceIdentity>(read_device_identity(recovered_legacy_path(root)));
  EXPECT_NE(copied.credential_id, "old");
  EXPECT_FALSE(copied.pending_first_registration);
  EXPECT_EQ(read_device_private_key(root, copied)->seed, key.seed);
  const std::string first = test::read_file(recovered_legacy_path(root));

  persist_verified_identity(root, legacy, device);
  EXPECT_EQ(test::read_file(recovered_legacy_path(root)), first) << "already stored";
  EXPECT_EQ(store.size(), 1u);

  VerifiedDevice other_account = device;
  other_account.record.user_id = "usr-2";
  persist_verified_identity(root, legacy, other_account);
  const auto rewritten = std::get<DeviceIdentity>(read_device_identity(recovered_legacy_path(root)));
  EXPECT_EQ(rewritten.user_id, "usr-2");
  EXPECT_NE(rewritten.credential_id, copied.credential_id);

  // Each new copy replaces the one before it: one credential per device, however often the
  // account changes.
  for (const char* user : {"usr-1", "usr-2", "usr-1", "usr-2"}) {
    VerifiedDevice account = device;
    account.record.user_id = user;
    persist_verified_identity(root, legacy, account);
    const auto now_stored = std::get<DeviceIdentity>(read_device_identity(recovered_legacy_path(root)));
    EXPECT_EQ(now_stored.user_id, user);
    EXPECT_EQ(read_device_private_key(root, now_stored)->seed, key.seed);
    EXPECT_EQ(store.size(), 1u) << user;
  }

  // A record naming another key keeps that key's credential.
  const DeviceSigningKey other_key = *signing_key_from_seed(std::string(32, 'o'));
  persist_verified_identity(root, legacy, {device.record, "https://p", other_key});
  EXPECT_EQ(store.size(), 2u);
}

TEST_F(DeviceFiles, TheProbeTellsWhetherTheVaultNamesADeviceCredential) {
  const fs::path secrets = root / "secrets";
  const auto probe = [&] {
    return probe_identity_source(IdentitySource::current, root, path).has_device_credential_entries;
  };
  EXPECT_FALSE(probe());
  test::write_file(secrets / "secrets-manifest.json", "not json");
  EXPECT_FALSE(probe()) << "an unreadable manifest names nothing";
  test::write_file(secrets / "vault-fallback.json", "not json");
  EXPECT_TRUE(probe()) << "an unreadable fallback file might";
  test::write_file(secrets / "vault-fallback.json", vault_fallback_with(" Platform.Device.private_key", "x"));
  EXPECT_TRUE(probe());
  test::write_file(secrets / "vault-fallback.json", vault_fallback_with("provider.openai.api_key", "x"));
  EXPECT_FALSE(probe());
}

}  // namespace
}  // namespace qv::entitlement
