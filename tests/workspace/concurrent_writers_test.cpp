// Two processes changing one stored document of the workspace at the same moment, each a
// different part of it: after both answer, both changes are there. Without the workspace's
// file lock (or the database's write transaction) each process reads the document, changes its
// copy and writes it over the other's. The sweep covers every command the classification beside
// the command table names read-change-write; a swept writer that neither it nor the list of
// whole-record writers names, or one it names without a case here, fails the sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/command_file_writes.h"
#include "support/json_reader.h"
#include "test_support/keyring_session.h"
#include "test_support/kill_trials.h"
#include "test_support/qv_invoke_run.h"
#include "test_support/scoped_data_home.h"
#include "workspace/settings_store.h"
#include "workspace/vault_files.h"
#include "workspace/workspace_files.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Number of process pairs run for each case. The first failing trial ends its case, so a case that
// passes has run all of them.
constexpr int kTrials = test::kill_trials(100);

// Two calls that change different parts of one document, made from the trial's number so that
// a change lost in any trial shows as a value of an earlier one (or the default).
struct WriterCase {
  // Both the name of the generated test and the key the sweep compares, so a command has one case:
  // a second one would repeat a test name and add a duplicate to the sweep's list.
  std::string command;
  // When set, the test body does its work only inside a keyring session and otherwise starts
  // itself again in one.
  bool needs_keyring = false;
  // Builds the shell text of one call and runs nothing; the test joins it with the text from
  // `second` into one command line.
  std::function<std::string(int trial)> first;
  // Has to change another part of the document than `first`, because two writes to the same value
  // would leave only the later one even with correct locking.
  std::function<std::string(int trial)> second;
  // Called after both calls answered; asserts that both changes are stored.
  std::function<void(const fs::path& root, int trial)> check;
  // Called before each trial, for a case whose document must start without the changes.
  std::function<void(const fs::path& root)> reset;
  // Called with the two answers as well, when they must agree.
  std::function<void(const fs::path& root, const std::string& first, const std::string& second)>
      check_answers = {};
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const WriterCase& writer, std::ostream* out) { *out << writer.command; }

// Gives the bare JSON literal, so callers splice it into the text without quotes.
std::string flag(bool value) { return value ? "true" : "false"; }
// Alternates so that neighbouring trials differ: trial 4 stores "dark" and trial 5 "light", and a
// theme lost in trial 5 still reads "dark".
std::string theme_of(int trial) { return trial % 2 == 0 ? "dark" : "light"; }

// Flips the switch each trial: trial 6 sends true and trial 7 sends false.
std::string privacy_call(int trial) {
  return test::qv_invoke("update_privacy_settings",
                         R"({"input":{"maskEnabled":)" + flag(trial % 2 == 0) + "}}");
}

// Sends the same locale and switches every time; only the theme moves with the trial, so the
// checks look at the theme alone.
std::string appearance_call(int trial) {
  return test::qv_invoke("update_workspace_appearance_settings",
                         R"({"input":{"locale":"zh","theme":")" + theme_of(trial) +
                             R"(","autoSave":true,"rememberWindowState":true}})");
}

// Stores a model such as "gemini-7" for provider "gemini" in trial 7. With setAsDefault false, two
// calls for different providers do not both aim at the single default provider.
std::string provider_call(const std::string& provider, int trial) {
  return test::qv_invoke(
      "update_ai_provider_settings",
      R"({"input":{"provider":")" + provider + R"(","model":")" + provider + "-" +
          std::to_string(trial) +
          R"(","baseUrl":"","setAsDefault":false,"resumeImportVisionModel":null,)"
          R"("clearBaseUrl":null,"clearModel":null}})");
}

// Reads the file itself instead of asking a command, so the checks see what the two processes left
// on disk.
workspace::WorkspaceSettingsDocument stored_settings(const fs::path& root) {
  auto document = workspace::parse_workspace_settings_document(
      test::read_file(workspace::workspace_settings_path(root)));
  EXPECT_TRUE(document.has_value()) << document.error();
  // An ASSERT_ macro cannot be used in a function that returns a value, so a document that does
  // not parse is recorded as a failure above and the caller goes on with a default one.
  return document.value_or(workspace::WorkspaceSettingsDocument{});
}

std::string provider_model(const workspace::WorkspaceSettingsDocument& document,
                           const std::string& provider) {
  // A provider without an entry gives "", which no expected model equals, so a lost entry fails
  // the comparison like an old value does.
  const auto found = document.ai.provider_configs.find(provider);
  return found == document.ai.provider_configs.end() ? "" : found->second.model;
}

// Must build the same text as the model in provider_call, since the checks compare the stored
// model with this.
std::string model_of(const std::string& provider, int trial) {
  return provider + "-" + std::to_string(trial);
}

// Called once to register the tests and again by the sweep. It only builds the cases; the
// functions inside them touch a workspace when the test calls them.
std::vector<WriterCase> writer_cases() {
  return {
      {.command = "update_privacy_settings",
       .first = privacy_call,
       .second = appearance_call,
       .check =
           [](const fs::path& root, int trial) {
             // In trial 3 this expects the mask off and the theme "light". Had the privacy call
             // written an old copy over the appearance change, the theme would still be "dark"
             // from trial 2.
             const auto document = stored_settings(root);
             EXPECT_EQ(document.privacy.mask_enabled, trial % 2 == 0);
             EXPECT_EQ(document.theme, theme_of(trial));
           }},
      {.command = "update_workspace_appearance_settings",
       .first = appearance_call,
       .second = [](int trial) { return provider_call("openai", trial); },
       .check =
           [](const fs::path& root, int trial) {
             // Trial 5 expects "light" and "openai-5"; a lost provider change would leave
             // "openai-4".
             const auto document = stored_settings(root);
             EXPECT_EQ(document.theme, theme_of(trial));
             EXPECT_EQ(provider_model(document, "openai"), model_of("openai", trial));
           }},
      {.command = "update_ai_provider_settings",
       .first = [](int trial) { return provider_call("anthropic", trial); },
       .second = [](int trial) { return provider_call("gemini", trial); },
       .check =
           [](const fs::path& root, int trial) {
             // Both calls run the same command on two entries of one map, so keeping the other
             // process's change only per settings section would not be enough here.
             const auto document = stored_settings(root);
             EXPECT_EQ(provider_model(document, "anthropic"), model_of("anthropic", trial));
             EXPECT_EQ(provider_model(document, "gemini"), model_of("gemini", trial));
           }},
      {.command = "update_webdav_sync_settings",
       .needs_keyring = true,
       .first =
           [](int trial) {
             // The trial's number becomes part of the host name, "dav3" in trial 3, while the
             // other fields stay fixed.
             return test::qv_invoke("update_webdav_sync_settings",
                                    R"({"input":{"serverUrl":"https://dav)" +
                                        std::to_string(trial) +
                                        R"(.example.test","username":"u","remotePath":"q",)"
                                        R"("syncMode":"manual","autoSyncIntervalMinutes":30}})");
           },
       .second = privacy_call,
       .check =
           [](const fs::path& root, int trial) {
             const auto document = stored_settings(root);
             EXPECT_EQ(document.sync.webdav.server_url,
                       "https://dav" + std::to_string(trial) + ".example.test");
             EXPECT_EQ(document.privacy.mask_enabled, trial % 2 == 0);
           }},
      {.command = "platform_settings_update",
       .first =
           [](int trial) {
             // "platform" is only a prefix for the model text here: trial 3 sends "platform-3",
             // which is stored in the platform section and not among the provider configs.
             return test::qv_invoke(
                 "platform_settings_update",
                 R"({"input":{"model":")" + model_of("platform", trial) + R"("}})");
           },
       .second = [](int trial) { return provider_call("orcarouter", trial); },
       .check =
           [](const fs::path& root, int trial) {
             const auto document = stored_settings(root);
             EXPECT_EQ(document.platform.model, model_of("platform", trial));
             EXPECT_EQ(provider_model(document, "orcarouter"), model_of("orcarouter", trial));
           }},
      {.command = "write_secret_value",
       .needs_keyring = true,
       .first =
           [](int) {
             // Key and value are the same in every trial, so a lost write cannot show as an older
             // value; the reset before each trial makes it show.
             return test::qv_invoke("write_secret_value",
                                    R"({"input":{"key":"provider.first.api_key","value":"a"}})");
           },
       .second =
           [](int) {
             return test::qv_invoke("write_secret_value",
                                    R"({"input":{"key":"provider.second.api_key","value":"b"}})");
           },
       .check =
           [](const fs::path& root, int) {
             const auto manifest =
                 workspace::read_secrets_manifest_file(workspace::secrets_manifest_path(root));
             // A failed ASSERT_ leaves only this function, not the test; the HasFailure check
             // after it ends the trials.
             ASSERT_TRUE(manifest.has_value()) << manifest.error();
             int found = 0;
             for (const auto& descriptor : manifest->key_descriptors) {
               // Each comparison adds 0 or 1, so a manifest that kept just one of the two
               // descriptors ends at 1.
               found += descriptor.key == "provider.first.api_key" ||
                        descriptor.key == "provider.second.api_key";
             }
             EXPECT_EQ(found, 2);
           },
       // Each trial starts from a manifest without the two keys, so that a lost write shows as
       // a missing key, and the vault's check of its keys stays as short as in the first trial.
       .reset =
           [](const fs::path& root) {
             // Kept between trials: the manifest's text from before any secret was written.
             static std::string empty;
             const auto file = workspace::secrets_manifest_path(root);
             // The first reset runs before any command has used this home, so the manifest is
             // loaded before its file is read.
             if (empty.empty()) {
               ASSERT_TRUE(workspace::load_secrets_manifest(root));
               empty = test::read_file(file);
             }
             test::write_file(file, empty);
           }},
      {.command = "set_default_skill_selection",
       .first =
           [](int trial) {
             return test::qv_invoke("set_default_skill_selection",
                                    R"({"input":{"scenarioId":"first","selection":"a-)" +
                                        std::to_string(trial) + R"("}})");
           },
       .second =
           [](int trial) {
             return test::qv_invoke("set_default_skill_selection",
                                    R"({"input":{"scenarioId":"second","selection":"b-)" +
                                        std::to_string(trial) + R"("}})");
           },
       .check =
           [](const fs::path&, int trial) {
             // Read back through a command, so this check does not depend on where the selections
             // are stored.
             const JsonValue settings = test::invoke_ok("get_skill_settings", "{}");
             const JsonValue& selections = settings.at("defaultSelections");
             // A missing scenario gives "" and fails the comparison; in trial 3 the expected
             // values are "a-3" and "b-3".
             EXPECT_EQ(selections.value("first", ""), "a-" + std::to_string(trial));
             EXPECT_EQ(selections.value("second", ""), "b-" + std::to_string(trial));
           }},
      // Two first starts at once: one workspace, whose identity both answer.
      {.command = "get_workspace_snapshot",
       .first = [](int) { return test::qv_invoke("get_workspace_snapshot", "{}"); },
       .second = [](int) { return test::qv_invoke("get_workspace_snapshot", "{}"); },
       .check = [](const fs::path&, int) {},
       .reset = [](const fs::path& root) { fs::remove(root / workspace::kWorkspaceManifestFile); },
       .check_answers =
           [](const fs::path& root, const std::string& first, const std::string& second) {
             // Each answer is compared with the stored manifest, which also catches a process that
             // answered an identity the other one then replaced.
             const auto stored =
                 parse_json_text(test::read_file(root / workspace::kWorkspaceManifestFile));
             ASSERT_TRUE(stored) << stored.error();
             for (const std::string& answer : {first, second}) {
               const auto parsed = parse_json_text(answer);
               ASSERT_TRUE(parsed) << answer;
               EXPECT_EQ((*parsed)["workspaceId"], (*stored)["workspaceId"]) << answer;
             }
           }},
  };
}

class TwoWritersAtOnce : public testing::TestWithParam<WriterCase> {};

TEST_P(TwoWritersAtOnce, BothChangesStay) {
  const WriterCase& writer = GetParam();
  // Comes before the home is created, so the outer process sets up nothing and the run inside the
  // session does all the work.
  if (writer.needs_keyring && !test::in_keyring_session()) {
    return test::run_current_test_in_keyring_session();
  }
  // One home serves all trials, so without a reset each trial starts from the document the
  // previous one left.
  test::ScopedDataHome home;
  const fs::path root = home.workspace_root();
  const fs::path first_answer = home.folder() / "first.json";
  const fs::path second_answer = home.folder() / "second.json";
  for (int trial = 0; trial < kTrials; ++trial) {
    if (writer.reset) writer.reset(root);
    // Both calls run in the background at once, each with its own answer file so that their output
    // cannot mix. Waiting for each job by number passes on a failed exit status, which a plain
    // "wait" would hide. Error output of both ends up in the outcome's text.
    const test::ProcessOutcome both = test::run_shell(
        "(" + writer.first(trial) + " >'" + first_answer.string() + "' & " + writer.second(trial) +
        " >'" + second_answer.string() + "' & wait %1 && wait %2) 2>&1");
    // Both calls must succeed: a writer that gives up because the other is busy fails the trial
    // too.
    ASSERT_EQ(both.status, 0) << "trial " << trial << ": " << both.output;
    writer.check(root, trial);
    if (writer.check_answers) {
      writer.check_answers(root, test::read_file(first_answer), test::read_file(second_answer));
    }
    // Stops at the first trial with a failure, including those recorded inside the check
    // functions, before another trial writes over the evidence.
    ASSERT_FALSE(HasFailure()) << "a change was lost in trial " << trial;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, TwoWritersAtOnce, testing::ValuesIn(writer_cases()),
                         [](const testing::TestParamInfo<WriterCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in this name,
                           // which the command names satisfy.
                           return info.param.command;
                         });

// Makes two comparisons: the two classification lists together must equal the swept commands, and
// the cases above must equal the read-change-write list.
TEST(TwoWritersAtOnceSweep, CoversEveryReadChangeWriteCommand) {
  std::vector<std::string> listed(commands::kReadChangeWriteCommands.begin(),
                                  commands::kReadChangeWriteCommands.end());
  std::vector<std::string> classified = listed;
  // Joined without removing duplicates, so a command named in both lists appears twice and the
  // comparison with the swept list fails.
  classified.insert(classified.end(), commands::kWritersOfWholeRecords.begin(),
                    commands::kWritersOfWholeRecords.end());
  std::vector<std::string> swept(commands::kKillSweptCommands.begin(),
                                 commands::kKillSweptCommands.end());
  // Sorting removes the order of the lists from the comparison but keeps repeated names, which a
  // set would hide.
  std::ranges::sort(classified);
  std::ranges::sort(swept);
  EXPECT_EQ(classified, swept) << "each swept writer is classified once, by how it keeps "
                                  "another process's change";
  std::vector<std::string> covered;
  for (const auto& writer : writer_cases()) covered.push_back(writer.command);
  std::ranges::sort(listed);
  std::ranges::sort(covered);
  // Fails in both directions: for a listed command without a case and for a case whose command is
  // not listed.
  EXPECT_EQ(covered, listed);
}

}  // namespace
}  // namespace qv
