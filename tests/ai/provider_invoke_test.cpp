// The provider commands as the program runs them: qv-invoke, one process per call, with the
// keys stored by write_secret_value in a real gnome-keyring Secret Service of the test's own,
// against the provider doubles.
#include <gtest/gtest.h>

#include "doubles/provider_double.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "support/percent_encode.h"
#include "test_support/keyring_session.h"
#include "test_support/scoped_data_home.h"
#include "workspace/settings_store.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The symbols and the space read differently once encoded, so a leak in one encoding would be
// missed by a search for the raw key alone.
const std::string kKey = "sk-inv&a+b=c d/%9";

// The key as it would read raw, percent-encoded (either hex case) or form-encoded.
std::vector<std::string> key_forms() {
  // The key's letters are already lower case, so lowering the whole string changes just the hex
  // digits, such as %2B to %2b. The form variant is built one character at a time because it
  // differs in the space, + instead of %20. The bare prefix sk-inv is listed as well, to catch an
  // answer that masks or cuts off only the tail of the key.
  std::string percent = support::percent_encode_unreserved(kKey);
  std::string lower = percent;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string form;
  for (const char c : kKey) form += c == ' ' ? std::string("+") : support::percent_encode_unreserved({&c, 1});
  return {kKey, percent, lower, form, "sk-inv"};
}

// Runs a command and keeps its output under the command's name. The leak search at the end of the
// test reads this list, so a command run any other way would escape it.
struct Invocations {
  std::vector<std::string> outputs;
  ProcessOutcome operator()(const std::string& command, const JsonValue& arguments) {
    ProcessOutcome outcome = run_shell(qv_invoke(command, write_compact_json(arguments)));
    outputs.push_back(command + ": " + outcome.output);
    return outcome;
  }
};

JsonValue settings_input(const std::string& provider, const std::string& base_url) {
  return JsonValue{{"input",
                    {{"provider", provider}, {"baseUrl", base_url}, {"model", ""}, {"setAsDefault", false}}}};
}

TEST(ProviderCommandsInvoke, KeysNeverReachAnswersErrorsOrWorkspaceFiles) {
  // Outside a keyring session the test hands itself over to one and returns; the code below this
  // guard runs only inside.
  if (!in_keyring_session()) {
    run_current_test_in_keyring_session();
    return;
  }
  ScopedDataHome home;
  ProviderDouble double_;
  Invocations invoke;
  // All four services get the same key, so one set of search forms covers each of them.
  for (const std::string name : {"openai", "gemini", "anthropic", "exa_pool"}) {
    const auto stored = invoke("write_secret_value",
                               JsonValue{{"input", {{"key", "provider." + name + ".api_key"}, {"value", kKey}}}});
    ASSERT_EQ(stored.status, 0) << stored.output;
  }
  const auto configured = invoke("update_ai_provider_settings", settings_input(" OpenAI ", double_.base_url("openai")));
  ASSERT_EQ(configured.status, 0) << configured.output;
  EXPECT_EQ(configured.output,
            workspace::settings_document_reply(workspace::load_workspace_settings(home.workspace_root()).value()) +
                "\n");
  ASSERT_EQ(invoke("update_ai_provider_settings", settings_input("gemini", double_.base_url("gemini"))).status, 0);
  // Nothing answers at this address, which gives the connection failure checked below and keeps
  // anthropic out of the double's request log.
  ASSERT_EQ(invoke("update_ai_provider_settings", settings_input("anthropic", dead_loopback_base_url())).status, 0);
  const auto unsupported = invoke("update_ai_provider_settings", settings_input("deepseek", ""));
  EXPECT_EQ(unsupported.status, 1);
  EXPECT_NE(unsupported.output.find("unsupported provider 'deepseek'"), std::string::npos) << unsupported.output;
  ASSERT_TRUE(workspace::modify_workspace_settings(home.workspace_root(), [&](auto& document) {
    document.ai.exa_pool_base_url = double_.search_base_url();
    return Status{};
  }));

  // Accepted first, then rejected with an error body that echoes the key.
  const auto accepted = invoke("test_ai_connectivity", JsonValue{{"provider", "openai"}});
  EXPECT_EQ(accepted.output.find(R"({"success":true,"latencyMs":)"), 0u) << accepted.output;
  // From here on the double turns the stored key down, so the later calls that reach it produce
  // 401 answers.
  double_.set_accepted_key("sk-other");
  const auto rejected = invoke("test_ai_connectivity", JsonValue{{"provider", "gemini"}});
  EXPECT_NE(rejected.output.find(R"("errorMessage":"provider returned 401 Unauthorized: )"), std::string::npos)
      << rejected.output;
  const auto unreachable = invoke("test_ai_connectivity", JsonValue{{"provider", "anthropic"}});
  EXPECT_NE(unreachable.output.find(R"("errorMessage":"connection failed: )"), std::string::npos)
      << unreachable.output;
  EXPECT_NE(invoke("test_exa_connectivity", JsonValue::object()).output.find("Exa returned 401 Unauthorized: "),
            std::string::npos);
  const auto models = invoke("fetch_ai_models", JsonValue{{"input", {{"provider", "gemini"}}}});
  EXPECT_EQ(models.status, 1);
  EXPECT_NE(models.output.find("failed to fetch Gemini models: provider 'gemini' returned 401 Unauthorized"),
            std::string::npos)
      << models.output;
  // The address belongs to the double but is configured for gemini, not openai, so the call must
  // fail before the key is sent.
  const auto moved = invoke("fetch_ai_models",
                            JsonValue{{"input", {{"provider", "openai"}, {"baseUrl", double_.base_url("gemini")}}}});
  EXPECT_EQ(moved.status, 1) << moved.output;

  const auto requests = double_.requests();
  // The four are the openai and gemini connectivity tests, the Exa test and the gemini model list.
  // The anthropic call went to the dead address and the moved one was refused.
  ASSERT_EQ(requests.size(), 4u) << "the moved address got nothing";
  for (const auto& request : requests) EXPECT_EQ(request.key, kKey) << request.target;

  // Searches the collected outputs, failures included, and the regular files under the data home,
  // which is wider than the workspace folder.
  for (const std::string& form : key_forms()) {
    for (const std::string& output : invoke.outputs) {
      EXPECT_EQ(output.find(form), std::string::npos) << form << " in " << output;
    }
    for (const auto& entry : fs::recursive_directory_iterator(home.folder())) {
      if (!entry.is_regular_file()) continue;
      EXPECT_EQ(read_file(entry.path()).find(form), std::string::npos) << form << " in " << entry.path();
    }
  }
}

}  // namespace
}  // namespace qv::test
