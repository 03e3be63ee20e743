// Two processes changing one workspace file at the same moment, each a different part of it:
// after both answer, both changes are there. Without the workspace's file lock each process
// reads the file, changes its copy and renames it over the other's.
#include <gtest/gtest.h>

#include <string>

#include "support/json_reader.h"
#include "test_support/keyring_session.h"
#include "test_support/kill_trials.h"
#include "test_support/scoped_data_home.h"
#include "workspace/settings_store.h"
#include "workspace/vault_files.h"

namespace qv {
namespace {

constexpr int kTrials = test::kill_trials(100);

// Runs both calls at once and waits for both; fails the test unless both succeed.
void run_together(const std::string& first, const std::string& second) {
  const test::ProcessOutcome both = test::run_shell("(" + first + " >/dev/null & " + second +
                                                    " >/dev/null & wait %1 && wait %2) 2>&1");
  ASSERT_EQ(both.status, 0) << both.output;
}

TEST(ConcurrentWriters, TwoSettingsChangesAtOnceBothStay) {
  test::ScopedDataHome home;
  const auto settings = workspace::workspace_settings_path(home.workspace_root());
  for (int trial = 0; trial < kTrials; ++trial) {
    const bool mask = trial % 2 == 0;
    const std::string theme = mask ? "dark" : "light";
    run_together(
        test::qv_invoke("update_privacy_settings", std::string(R"({"input":{"maskEnabled":)") +
                                                       (mask ? "true" : "false") + "}}"),
        test::qv_invoke("update_workspace_appearance_settings",
                        R"({"input":{"locale":"zh","theme":")" + theme +
                            R"(","autoSave":true,"rememberWindowState":true}})"));
    const auto document = workspace::parse_workspace_settings_document(test::read_file(settings));
    ASSERT_TRUE(document.has_value()) << document.error();
    ASSERT_EQ(document->privacy.mask_enabled, mask) << "trial " << trial;
    ASSERT_EQ(document->theme, theme) << "trial " << trial;
  }
}

TEST(ConcurrentWriters, TwoSecretWritesAtOnceKeepBothKeysInTheManifest) {
  if (!test::in_keyring_session()) return test::run_current_test_in_keyring_session();
  test::ScopedDataHome home;
  const auto manifest_file = workspace::secrets_manifest_path(home.workspace_root());
  ASSERT_TRUE(workspace::load_secrets_manifest(home.workspace_root()));
  // Each trial starts from a manifest without the two keys, so that a lost write shows as a
  // missing key, and the vault's check of its keys stays as short as in the first trial.
  const std::string empty = test::read_file(manifest_file);
  for (int trial = 0; trial < kTrials; ++trial) {
    test::write_file(manifest_file, empty);
    run_together(test::qv_invoke("write_secret_value",
                                 R"({"input":{"key":"provider.first.api_key","value":"a"}})"),
                 test::qv_invoke("write_secret_value",
                                 R"({"input":{"key":"provider.second.api_key","value":"b"}})"));
    const auto manifest = workspace::read_secrets_manifest_file(manifest_file);
    ASSERT_TRUE(manifest.has_value()) << manifest.error();
    int found = 0;
    for (const auto& descriptor : manifest->key_descriptors) {
      found +=
          descriptor.key == "provider.first.api_key" || descriptor.key == "provider.second.api_key";
    }
    ASSERT_EQ(found, 2) << "trial " << trial;
  }
}

}  // namespace
}  // namespace qv
