// A snapshot restore killed with SIGKILL after each of its steps, then started again: after the
// start the workspace is the one before the restore or the snapshot's, never a mix of the two,
// and nothing of the dead operation is left. Each step is a test of its own, so CTest runs them
// side by side; each prints its trials and what they ended in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/credential_store.h"
#include "platform/secret_service_credential_store.h"
#include "sync_fixture.h"
#include "test_support/kill_trials.h"
#include "test_support/qv_invoke_run.h"
#include "workspace/vault_files.h"
#include "workspace/vault_keys.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The kill lands at the same step every time; the trials per step catch what varies between runs
// (timing of the keyring and the server). The steps run side by side as tests of their own.
constexpr int kTrials = kill_trials(20);
const char* const kKeys[] = {"provider.anthropic.api_key", "provider.gemini.api_key",
                             "provider.openai.api_key"};

// What a test can compare of a workspace: its documents, its settings and manifest bytes, and
// the values of the secrets the restore touches or must leave alone.
struct Observed {
  std::string documents;
  std::string settings;
  std::string manifest;
  std::map<std::string, std::optional<std::string>> secrets;
};

struct SnapshotRestoreCrash : SyncWorkspace, testing::WithParamInterface<const char*> {
  std::string document_ids() {
    auto db = open_database();
    return storage::query_optional_text(
               db.get(),
               "SELECT COALESCE(group_concat(id, ','), '') FROM (SELECT id FROM "
               "documents ORDER BY id)")
        .value()
        .value_or("");
  }

  Observed observe() {
    Observed seen{document_ids(),
                  read_file(workspace::workspace_settings_path(root())),
                  read_file(workspace::secrets_manifest_path(root())),
                  {}};
    for (const char* key : kKeys) seen.secrets[key] = read_secret(key);
    return seen;
  }

  // The workspace's files and its secrets' values, as `saved` and `secrets` hold them.
  void put_back(const fs::path& saved, const Observed& before) {
    fs::remove_all(root());
    fs::copy(saved, root(), fs::copy_options::recursive);
    auto& store = platform::system_credential_store();
    for (const auto& [key, value] : before.secrets) {
      const std::string target = workspace::vault_credential_target(key);
      ASSERT_TRUE(value ? platform::credential_manager_write(store, target, *value)
                        : platform::credential_manager_delete(store, target));
    }
  }
};

TEST_P(SnapshotRestoreCrash, KilledAfterTheStepLeavesTheOldOrTheNewWorkspaceAfterTheNextStart) {
  if (!start()) return;
  const std::string step = GetParam();
  configure("/dav", "R");
  write_secret("provider.openai.api_key", "sk-snapshot-openai");
  write_secret("provider.gemini.api_key", "sk-snapshot-gemini");
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  ASSERT_TRUE(workspace::modify_workspace_settings(root(), [](auto& document) {
    document.theme = "dark";
    return Status{};
  }));
  call_ok("upload_webdav_snapshot", JsonValue::object());
  const std::string snapshot_documents = document_ids();
  const auto snapshot_secrets = observe().secrets;

  // The workspace before the restore: another document, other settings, a secret changed, one
  // the snapshot holds cleared, one it does not hold.
  call_ok("create_document", JsonValue{{"input", JsonValue::object()}});
  ASSERT_TRUE(workspace::modify_workspace_settings(root(), [](auto& document) {
    document.theme = "light";
    return Status{};
  }));
  write_secret("provider.openai.api_key", "sk-local-openai");
  write_secret("provider.gemini.api_key", "");
  write_secret("provider.anthropic.api_key", "sk-local-anthropic");
  const Observed before = observe();
  const fs::path saved = home.folder() / "saved-workspace";
  fs::copy(root(), saved, fs::copy_options::recursive);

  int old_outcomes = 0;
  int new_outcomes = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    put_back(saved, before);
    // What the former layout left beside the database after a crash goes at the start too.
    write_file(root() / "tessmire.restore-0f.tmp", "a whole database copy");

    const auto killed =
        run_qv_invoke({"restore_webdav_snapshot", "{}"}, "env QV_RESTORE_KILL_AFTER=" + step);
    ASSERT_NE(killed.status, 0) << killed.err;
    ASSERT_NE(killed.status, 3) << "the restore ran to its end: no step " << step;
    const auto started = run_qv_invoke({"--startup"});
    ASSERT_EQ(started.status, 0) << started.err;
    EXPECT_EQ(started.err, "");

    const Observed after = observe();
    if (after.documents == before.documents) {
      ++old_outcomes;
      EXPECT_EQ(after.settings, before.settings);
      EXPECT_EQ(after.manifest, before.manifest);
      EXPECT_EQ(after.secrets, before.secrets);
    } else {
      ++new_outcomes;
      EXPECT_EQ(after.documents, snapshot_documents);
      const auto settings = workspace::load_workspace_settings(root()).value();
      EXPECT_EQ(settings.theme, "dark");
      EXPECT_TRUE(settings.sync.webdav.last_restore_at_epoch_ms.has_value());
      auto expected = snapshot_secrets;
      expected["provider.anthropic.api_key"] = "sk-local-anthropic";
      EXPECT_EQ(after.secrets, expected);
    }
    // Whichever workspace it is, its manifest names exactly the secrets the keyring holds.
    const auto manifest =
        workspace::read_secrets_manifest_file(workspace::secrets_manifest_path(root()));
    ASSERT_TRUE(manifest) << manifest.error();
    for (const char* key : kKeys) {
      const auto named = std::ranges::find(manifest->key_descriptors, std::string(key),
                                           &workspace::SecretKeyDescriptor::key);
      const bool registered =
          named != manifest->key_descriptors.end() && !named->pending;
      EXPECT_EQ(registered, after.secrets.at(key).has_value()) << key;
    }
    EXPECT_FALSE(fs::exists(root() / "webdav-restore"));
    for (const auto& entry : fs::directory_iterator(root())) {
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
    EXPECT_EQ(platform::credential_manager_read(
                  platform::system_credential_store(),
                  workspace::vault_credential_target("webdav-restore.previous-secrets"))
                  .value(),
              std::nullopt);
    if (testing::Test::HasFailure()) break;
  }
  std::printf("[restore crash] killed after %s: %d trials, %d old workspace, %d restored\n",
              step.c_str(), old_outcomes + new_outcomes, old_outcomes, new_outcomes);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SnapshotRestoreCrash,
                         testing::Values("staged", "journal", "database", "settings", "secret-1",
                                         "secret-2", "secret-3"),
                         [](const testing::TestParamInfo<const char*>& step) {
                           std::string name = step.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace qv::test
