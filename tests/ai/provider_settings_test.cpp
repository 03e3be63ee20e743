/*
 * Covers how provider settings are written by the update command and how they are later turned
 * into the id, address, model and key of a request. The command tests send input through the
 * command and then read the settings file again, so that answer and disk can be compared. The
 * resolution tests prepare keys and entries first and then check which value wins: the one given
 * with the call, the one in the entry, or the built-in one. They also fix the order in which
 * failures are reported.
 */
#include "ai/provider_settings.h"

#include <gtest/gtest.h>

#include "ai/provider_fixture.h"
#include "ai/provider_resolution.h"
#include "support/json_reader.h"
#include "test_support/command_workspace.h"
#include "workspace/settings_store.h"

namespace qv::ai {
namespace {

namespace fs = std::filesystem;
using test::read_file;

// The root is taken from the base class's home, which is constructed before this member is
// initialised.
struct ProviderSettingsCommand : test::CommandWorkspace {
  fs::path root = home.workspace_root();
  fs::path settings_file() const { return root / "settings" / "workspace-settings.json"; }

  JsonValue update(const JsonValue& input) {
    return call_ok("update_ai_provider_settings", JsonValue{{"input", input}});
  }
  // The defaults are the empty values that leave an entry as it is, so a test spells out only what
  // it changes.
  static JsonValue input(const std::string& provider, const std::string& base_url = "",
                         const std::string& model = "", bool set_as_default = false) {
    return JsonValue{{"provider", provider}, {"baseUrl", base_url}, {"model", model},
                     {"setAsDefault", set_as_default}};
  }
  // Reads the file afresh on each call, so the checks see what was saved and not what the command
  // answered.
  JsonValue stored() { return parse_json_text(read_file(settings_file())).value(); }
};

TEST_F(ProviderSettingsCommand, UpdatesTrimTheValuesAndAnswerTheStoredDocument) {
  // The padding includes a tab and U+3000, the full-width space, so trimming only ASCII blanks
  // would fail. The slash at the end of the address belongs to the value and is stored.
  const auto answer = call("update_ai_provider_settings",
                           JsonValue{{"input", input(" OpenAI ", "  http://127.0.0.1:9/v1/ \t",
                                                     "\u3000gpt-x ")}});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, workspace::settings_document_reply(workspace::load_workspace_settings(root).value()));
  const JsonValue document = stored();
  EXPECT_EQ(document["ai"]["providerConfigs"]["openai"],
            (JsonValue{{"baseUrl", "http://127.0.0.1:9/v1/"}, {"model", "gpt-x"}}));
  // setAsDefault was false, so the default is unchanged.
  EXPECT_EQ(document["ai"]["defaultProvider"], "openai");

  // Empty values keep what the entry holds; an entry's blank model gives way to the built-in.
  update(input("openai", "", ""));
  EXPECT_EQ(stored()["ai"]["providerConfigs"]["openai"]["model"], "gpt-x");
  // Prepares two different gaps: an entry whose model is blank, and a provider without any entry.
  // The first must be filled with the built-in model, the second created with the built-in address
  // and model.
  ASSERT_TRUE(workspace::modify_workspace_settings(root, [](auto& settings) {
    settings.ai.provider_configs["gemini"].model = "  ";
    settings.ai.provider_configs.erase("anthropic");
    return Status{};
  }));
  update(input("gemini"));
  EXPECT_EQ(stored()["ai"]["providerConfigs"]["gemini"]["model"], "gemini-2.0-flash");
  update(input("anthropic"));
  EXPECT_EQ(stored()["ai"]["providerConfigs"]["anthropic"],
            (JsonValue{{"baseUrl", "https://api.anthropic.com"}, {"model", "claude-sonnet-4-20250514"}}));

  // " Azure " is OpenAI; "orca_router" is orcarouter.
  update(input(" Azure ", "", "", true));
  EXPECT_EQ(stored()["ai"]["defaultProvider"], "openai");
  update(input("orca_router", "", "m", true));
  EXPECT_EQ(stored()["ai"]["defaultProvider"], "orcarouter");
  EXPECT_EQ(stored()["ai"]["providerConfigs"]["orcarouter"]["model"], "m");
}

TEST_F(ProviderSettingsCommand, ClearFlagsVisionModelAndTheArrayForm) {
  // The input gives an address and asks to clear it. The flag wins and an empty string is stored,
  // while the empty model without its flag keeps gpt-4o.
  JsonValue cleared = input("openai", "https://elsewhere/v1", "");
  cleared["clearBaseUrl"] = true;
  update(cleared);
  EXPECT_EQ(stored()["ai"]["providerConfigs"]["openai"]["baseUrl"], "");
  EXPECT_EQ(stored()["ai"]["providerConfigs"]["openai"]["model"], "gpt-4o");

  JsonValue vision = input("openai");
  vision["resumeImportVisionModel"] = " vl-1 ";
  update(vision);
  EXPECT_EQ(stored()["ai"]["resumeImportVisionModel"], "vl-1");
  // Null and blank are different requests: null means no change, whereas a blank text clears the
  // stored model to null.
  vision["resumeImportVisionModel"] = nullptr;
  update(vision);
  EXPECT_EQ(stored()["ai"]["resumeImportVisionModel"], "vl-1") << "null leaves it";
  vision["resumeImportVisionModel"] = " \t";
  update(vision);
  EXPECT_TRUE(stored()["ai"]["resumeImportVisionModel"].is_null());

  // Both flags remove the entry, and the other members still apply.
  const JsonValue both = JsonValue::array({"Gemini", "x", "y", true, "vl-2", true, true});
  // The array gives the members by position: provider, address, model, default flag, vision model,
  // and last the two clear flags. The x and y are discarded because those flags are set, and
  // gemini becomes the default although its entry is gone.
  const JsonValue document = update(both);
  EXPECT_FALSE(document["ai"]["providerConfigs"].contains("gemini"));
  EXPECT_EQ(document["ai"]["defaultProvider"], "gemini");
  EXPECT_EQ(document["ai"]["resumeImportVisionModel"], "vl-2");
  EXPECT_EQ(document, stored());

  // An array of three ends before the default flag and is rejected as an argument error, not
  // filled up with defaults.
  const std::string short_array = call_error(
      "update_ai_provider_settings", JsonValue{{"input", JsonValue::array({"openai", "", ""})}});
  EXPECT_TRUE(short_array.starts_with("invalid args `input` for command `update_ai_provider_settings`"))
      << short_array;
}

TEST_F(ProviderSettingsCommand, AnUnsupportedProviderReadsAndWritesNothing) {
  ASSERT_TRUE(workspace::load_workspace_settings(root));
  // An unreadable file shows that the document is not even read.
  test::write_file(settings_file(), "{broken");
  EXPECT_EQ(call_error("update_ai_provider_settings", JsonValue{{"input", input("  deepseek ")}}),
            "unsupported provider 'deepseek'");
  // The broken text must still be there byte for byte, which rules out a repair or a rewrite with
  // defaults.
  EXPECT_EQ(read_file(settings_file()), "{broken");
}

// Calls the resolver with only the values a test gives; an absent one falls back to the settings.
struct ProviderResolution : test::ProviderTest {
  Result<ResolvedProviderRequest> resolve(std::optional<std::string> provider,
                                          std::optional<std::string> model = std::nullopt,
                                          std::optional<std::string> base_url = std::nullopt) {
    return resolve_provider_request(root, provider, model, base_url, store);
  }
};

TEST_F(ProviderResolution, OverridesThenTheEntryThenTheBuiltInValues) {
  store_provider_key("openai", "  sk-open  ");
  store_provider_key("anthropic", "sk-anth");
  configure("openai", "https://proxy.test/v1/", "entry-model");

  // A provider of only whitespace counts as not given, so the default openai is used. The address
  // comes back with its slash as stored, and the key without the blanks around it.
  const auto defaulted = resolve(" \t");
  ASSERT_TRUE(defaulted) << defaulted.error();
  EXPECT_EQ(defaulted->provider_id, "openai");
  EXPECT_EQ(defaulted->base_url, "https://proxy.test/v1/");
  EXPECT_EQ(defaulted->model, "entry-model");
  EXPECT_EQ(defaulted->api_key, "sk-open");

  // The given address lacks the final slash of the configured one and still counts as the same.
  // The result carries it as given.
  const auto explicit_model = resolve("OpenAI", " gpt-4.1 ", "https://proxy.test/v1");
  ASSERT_TRUE(explicit_model) << explicit_model.error();
  EXPECT_EQ(explicit_model->model, "gpt-4.1");
  EXPECT_EQ(explicit_model->base_url, "https://proxy.test/v1");
  // A blank model is no override, so the entry's model applies.
  EXPECT_EQ(resolve("openai", "   ")->model, "entry-model");
  EXPECT_EQ(resolve(" ANTHROPIC ")->base_url, "https://api.anthropic.com");
}

TEST_F(ProviderResolution, FailuresInTheirOrder) {
  store_provider_key("openai", "sk-open");
  // A key made of blanks is stored, but must be reported as if there were none.
  store_provider_key("gemini", " \t ");
  // The anthropic case has two faults, no key and a foreign address, and the missing key must be
  // reported first. The openai case has a key, so there the address is what stops it.
  struct Case {
    std::optional<std::string> provider;
    std::optional<std::string> base_url;
    std::string message;
  } cases[] = {
      {"Custom", std::nullopt, "provider 'Custom' is not part of the desktop runtime contract"},
      {"gemini", std::nullopt,
       "No API key is configured for provider 'gemini'. Save `provider.gemini.api_key` first."},
      {"anthropic", "https://elsewhere.test",
       "No API key is configured for provider 'anthropic'. Save `provider.anthropic.api_key` first."},
      // The stored key goes only to the configured address.
      {"openai", "https://elsewhere.test/v1",
       "the stored API key of provider 'openai' is sent only to its configured address; give an "
       "API key of your own to use another base address"},
  };
  for (const Case& c : cases) {
    const auto resolved = resolve(c.provider, std::nullopt, c.base_url);
    ASSERT_FALSE(resolved) << c.message;
    EXPECT_EQ(resolved.error(), c.message);
  }
  EXPECT_TRUE(resolve("openai", std::nullopt, " https://api.openai.com/v1// "))
      << "the configured address, trimmed and without its trailing slashes";

  // A saved address is stored as given but no key travels to it in the clear.
  configure("openai", "http://provider.example/v1");
  // No address was given with the call, so this refusal concerns the configured one.
  EXPECT_TRUE(resolve("openai").error().starts_with(
      "refusing to send the API key to http://provider.example/v1: an https:// address is needed"));

  // Settings written by hand with a capitalised default keep it as the id.
  set_default_provider("OpenAI");
  // The error repeats the capital letters, so the key is looked up under exactly that id. A
  // provider named in the call is treated differently: OpenAI was matched to openai above.
  EXPECT_EQ(resolve(std::nullopt).error(),
            "No API key is configured for provider 'OpenAI'. Save `provider.OpenAI.api_key` first.");
  store_provider_key("OpenAI", "sk-caps");
  const auto caps = resolve(std::nullopt);
  ASSERT_TRUE(caps) << caps.error();
  // The openai entry still holds the http address configured above. Getting the built-in address
  // shows that the capitalised id does not pick up that entry.
  EXPECT_EQ(caps->base_url, "https://api.openai.com/v1");
  EXPECT_EQ(caps->model, "gpt-4o");

  // An unreadable settings document comes before an unknown provider.
  test::write_file(workspace::workspace_settings_path(root), "{");
  // Both the document and the provider are wrong here, and the parse error must win, so the
  // settings are read before the id is judged.
  EXPECT_TRUE(resolve("deepseek").error().starts_with("failed to parse ")) << resolve("deepseek").error();
}

}  // namespace
}  // namespace qv::ai
