/*
 * Checks the record reader in its two forms, over JSON text and over an already parsed value, and
 * the writer that uses the same descriptions. The text form adds a line and column to its errors;
 * the value form has no positions and visits members in name order. The sample records nest into
 * one settings document, which is read with defaults, broken in one place per refusal case, and
 * finally written and read again. A separate scan for repeated member names is tested on raw text,
 * since a parsed object can no longer show them.
 */
#include "support/records/record_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/records/record_writer.h"

namespace sample {

enum class VaultBackend { unconfigured, os_keyring, stronghold, file_fallback };
// The unknown-variant message lists the names in this order, so reordering the entries changes the
// expected texts.
constexpr std::array<qv::JsonEnumVariant<VaultBackend>, 4> describe_enum(
    std::type_identity<VaultBackend>) {
  return {{{"unconfigured", VaultBackend::unconfigured},
           {"os_keyring", VaultBackend::os_keyring},
           {"stronghold", VaultBackend::stronghold},
           {"file_fallback", VaultBackend::file_fallback}}};
}

struct Editor {
  bool auto_save = false;
  std::uint32_t interval_ms = 0;
};
constexpr auto describe_record(std::type_identity<Editor>) {
  using R = Editor;
  return qv::record_description<R>("WorkspaceEditorSettings", qv::member("autoSave", &R::auto_save),
                                   qv::member("autoSaveIntervalMs", &R::interval_ms));
}

struct Window {
  bool remember = false;
  bool restore = false;
  bool minimize_to_tray = false;
};
// A missing minimizeToTray reads as true, from the function passed with the member, although the
// field itself starts as false. The other two members are required.
constexpr auto describe_record(std::type_identity<Window>) {
  using R = Window;
  return qv::record_description<R>(
      "WorkspaceWindowSettings", qv::member("rememberWindowState", &R::remember),
      qv::member("restoreLastWorkspace", &R::restore),
      qv::defaulted_member("minimizeToTray", &R::minimize_to_tray, [] { return true; }));
}

struct Provider {
  std::string base_url;
  std::string model;
};
constexpr auto describe_record(std::type_identity<Provider>) {
  using R = Provider;
  return qv::record_description<R>("ProviderRuntimeSettings", qv::member("baseUrl", &R::base_url),
                                   qv::member("model", &R::model));
}

struct Ai {
  std::string default_provider;
  std::map<std::string, Provider> provider_configs;
  std::optional<std::string> vision_model;
};
// With a default on all three members, an empty object is a complete value; the refusal cases rely
// on this with "ai":{}.
constexpr auto describe_record(std::type_identity<Ai>) {
  using R = Ai;
  return qv::record_description<R>(
      "WorkspaceAiSettings", qv::defaulted_member("defaultProvider", &R::default_provider),
      qv::defaulted_member("providerConfigs", &R::provider_configs),
      qv::defaulted_member("resumeImportVisionModel", &R::vision_model));
}

struct Settings {
  std::uint32_t schema_version = 0;
  std::string locale;
  Ai ai;
  Editor editor;
  Window window;
  VaultBackend backend = VaultBackend::unconfigured;
  // Declared as a plain member without a default, yet it may be absent because the type is
  // optional.
  std::optional<std::uint64_t> updated_at;
  qv::JsonValue extra;
};
// The eight members in this order define the array form, and the count appears in the "with 8
// elements" message.
constexpr auto describe_record(std::type_identity<Settings>) {
  using R = Settings;
  return qv::record_description<R>(
      "WorkspaceSettingsDocument", qv::member("schemaVersion", &R::schema_version),
      qv::member("locale", &R::locale), qv::member("ai", &R::ai), qv::member("editor", &R::editor),
      qv::member("window", &R::window), qv::defaulted_member("backend", &R::backend),
      qv::member("updatedAtEpochMs", &R::updated_at), qv::defaulted_member("extra", &R::extra));
}

}  // namespace sample

namespace {

// Packs several rules into one document: an unknown nested key, records given as arrays, a map key
// that appears twice, and members left out (defaultProvider, minimizeToTray and updatedAtEpochMs
// among them).
constexpr std::string_view kSettings = R"({
  "schemaVersion": 1,
  "locale": "zh-CN",
  "newerKey": {"deep": [1, [2, {"x": null}]]},
  "ai": {"providerConfigs": {"openai": {"baseUrl": "u1", "model": "m1"},
                             "anthropic": ["u2", "m2"],
                             "openai": {"model": "m3", "baseUrl": "u3"}}},
  "editor": [true, 500],
  "window": {"rememberWindowState": false, "restoreLastWorkspace": true},
  "backend": "os_keyring",
  "extra": {"b": 1, "a": [true]}
})";

TEST(RecordReaderText, ReadsObjectAndArrayFormsWithDefaults) {
  auto settings = qv::read_json_text_as<sample::Settings>(kSettings);
  ASSERT_TRUE(settings) << settings.error();
  EXPECT_EQ(settings->schema_version, 1u);
  EXPECT_EQ(settings->locale, "zh-CN");
  EXPECT_EQ(settings->ai.default_provider, "");
  // Three entries give two keys. In a map a repeated key is allowed and the later entry wins, so
  // openai ends with m3; a repeated record member is an error instead.
  ASSERT_EQ(settings->ai.provider_configs.size(), 2u);
  EXPECT_EQ(settings->ai.provider_configs.at("openai").model, "m3");
  EXPECT_EQ(settings->ai.provider_configs.at("anthropic").base_url, "u2");
  EXPECT_FALSE(settings->ai.vision_model);
  EXPECT_TRUE(settings->editor.auto_save);
  EXPECT_EQ(settings->editor.interval_ms, 500u);
  // Comes from the default function in the description, since the document does not mention the
  // member.
  EXPECT_TRUE(settings->window.minimize_to_tray);
  EXPECT_EQ(settings->backend, sample::VaultBackend::os_keyring);
  EXPECT_FALSE(settings->updated_at);
  EXPECT_EQ(settings->extra["a"][0], true);
}

struct RefusedRecord {
  std::string text;
  std::string message;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so a
// failing case shows its JSON text.
void PrintTo(const RefusedRecord& refused, std::ostream* out) { *out << refused.text; }

class RefusedSettingsText : public testing::TestWithParam<RefusedRecord> {};

TEST_P(RefusedSettingsText, FailsWithTheReaderMessage) {
  auto settings = qv::read_json_text_as<sample::Settings>(GetParam().text);
  ASSERT_FALSE(settings);
  EXPECT_EQ(settings.error(), GetParam().message);
}

// A complete document's members, to which each case adds or changes one thing.
#define QV_BASE \
  R"("schemaVersion":1,"ai":{},"editor":[true,1],"window":[true,true],"updatedAtEpochMs":null)"

// QV_BASE is a macro so that its literal joins the neighbouring ones at compile time; it leaves
// out locale, which is why that field is reported missing. Columns count from 1: in {"locale":null
// the null ends at column 14, and a missing field is reported at the closing brace. A duplicate is
// caught at the second key, before its value is read, so "en" and 5 give the same error. Members
// with unknown names are skipped, but their syntax is still checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSettingsText,
    testing::Values(
        RefusedRecord{R"({"locale":"zh","locale":"en",)" QV_BASE "}",
                      "duplicate field `locale` at line 1 column 23"},
        RefusedRecord{R"({"locale":"zh","locale":5,)" QV_BASE "}",
                      "duplicate field `locale` at line 1 column 23"},
        RefusedRecord{"{" QV_BASE "}", "missing field `locale` at line 1 column 90"},
        RefusedRecord{R"({"locale":null,)" QV_BASE "}",
                      "invalid type: null, expected a string at line 1 column 14"},
        RefusedRecord{R"({"locale":"x","schemaVersion":4294967296})",
                      "invalid value: integer `4294967296`, expected u32 at line 1 column 40"},
        RefusedRecord{R"({"locale":"x","schemaVersion":5.0})",
                      "invalid type: floating point `5.0`, expected u32 at line 1 column 33"},
        RefusedRecord{R"({"locale":"x","schemaVersion":-1})",
                      "invalid value: integer `-1`, expected u32 at line 1 column 32"},
        RefusedRecord{R"({"locale":"x","schemaVersion":1e3})",
                      "invalid type: floating point `1000.0`, expected u32 at line 1 column 33"},
        RefusedRecord{R"({"updatedAtEpochMs":18446744073709551616})",
                      "invalid type: floating point `1.8446744073709552e19`, expected u64 at line "
                      "1 column 40"},
        RefusedRecord{R"({"updatedAtEpochMs":-1})",
                      "invalid value: integer `-1`, expected u64 at line 1 column 22"},
        RefusedRecord{R"({"editor":[true]})",
                      "invalid length 1, expected struct WorkspaceEditorSettings with 2 elements "
                      "at line 1 column 16"},
        RefusedRecord{R"({"editor":[true,1,2]})", "trailing characters at line 1 column 19"},
        RefusedRecord{R"({"editor":[true,1,]})", "trailing comma at line 1 column 19"},
        RefusedRecord{R"({"editor":{}})", "missing field `autoSave` at line 1 column 12"},
        RefusedRecord{R"({"editor":"on"})",
                      "invalid type: string \"on\", expected struct WorkspaceEditorSettings at "
                      "line 1 column 14"},
        RefusedRecord{R"({"ai":{"providerConfigs":[]}})",
                      "invalid type: sequence, expected a map at line 1 column 25"},
        RefusedRecord{R"({"ai":{"providerConfigs":{"openai":{"baseUrl":"u"}}}})",
                      "missing field `model` at line 1 column 50"},
        RefusedRecord{R"({"ai":{"providerConfigs":{"openai":"u"}}})",
                      "invalid type: string \"u\", expected struct ProviderRuntimeSettings at "
                      "line 1 column 38"},
        RefusedRecord{R"({"backend":"OS_KEYRING"})",
                      "unknown variant `OS_KEYRING`, expected one of `unconfigured`, "
                      "`os_keyring`, `stronghold`, `file_fallback` at line 1 column 23"},
        RefusedRecord{R"({"backend":{"stronghold":1}})",
                      "invalid type: integer `1`, expected unit at line 1 column 26"},
        RefusedRecord{R"({"backend":7})", "expected value at line 1 column 12"},
        RefusedRecord{R"({"unknown":[1,],"locale":"x"})", "trailing comma at line 1 column 15"},
        RefusedRecord{R"({"unknown":{"a":{},},"locale":"x"})",
                      "trailing comma at line 1 column 20"},
        RefusedRecord{R"({"unknown":[1,,2]})", "expected value at line 1 column 15"},
        RefusedRecord{R"({"unknown":{"a":1 "b":2}})", "expected `,` or `}` at line 1 column 19"},
        RefusedRecord{R"({"unknown":tru})", "expected ident at line 1 column 15"},
        RefusedRecord{"{" QV_BASE R"(,"locale":"x"} x)",
                      "trailing characters at line 1 column 105"}));

TEST(RecordReaderText, ArrayFormStopsAtTheFirstMemberWithoutDefault) {
  // Four elements fill schemaVersion, locale, ai and editor. The fifth, window, has no default, so
  // reading stops at the closing bracket in column 19.
  auto settings = qv::read_json_text_as<sample::Settings>(R"([1,"x",{},[true,1]])");
  ASSERT_FALSE(settings);
  EXPECT_EQ(settings.error(),
            "invalid length 4, expected struct WorkspaceSettingsDocument with 8 elements at line 1 "
            "column 19");
  auto window = qv::read_json_text_as<sample::Window>("[true]");
  ASSERT_FALSE(window);
  EXPECT_EQ(window.error(),
            "invalid length 1, expected struct WorkspaceWindowSettings with 3 elements at line 1 "
            "column 6");
  // The members after the first all have defaults, so a single element is enough here.
  auto ai = qv::read_json_text_as<sample::Ai>(R"(["openai"])");
  ASSERT_TRUE(ai) << ai.error();
  EXPECT_EQ(ai->default_provider, "openai");
}

TEST(RecordReaderText, SkippedMembersDoNotCountTowardsTheNestingLimit) {
  // The 300 levels sit under a name that Editor does not declare, so they are skipped and not
  // built into a value.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  auto editor = qv::read_json_text_as<sample::Editor>(
      R"({"x":)" + deep + R"(,"autoSave":true,"autoSaveIntervalMs":1})");
  ASSERT_TRUE(editor) << editor.error();
  // The extra member is kept as a value, so its depth counts. The outer object and 127 arrays make
  // 128 levels, and the error points at the last opening bracket: 9 characters before the arrays
  // plus 127 gives column 136.
  auto kept = qv::read_json_text_as<sample::Settings>(R"({"extra":)" + std::string(127, '[') +
                                                      std::string(127, ']') + "}");
  ASSERT_FALSE(kept);
  EXPECT_EQ(kept.error(), "recursion limit exceeded at line 1 column 136");
}

TEST(RepeatedMembers, OnlyANameGivenTwiceInOneObjectCounts) {
  // The expected pair is the top-level member that holds the repetition, then the repeated name.
  // For a "d" repeated deep inside input this gives "input" and "d". The first part is empty when
  // the top-level names themselves repeat or the text is not an object. Equal names in sibling
  // objects, equal array strings and JSON quoted inside a string do not count.
  const std::vector<std::pair<std::string, std::optional<std::pair<std::string, std::string>>>> cases = {
      {R"({"input":{"a":{"k":1},"b":{"k":2}},"other":{"k":3}})", std::nullopt},
      {R"({"input":["k","k",{"k":1}]})", std::nullopt},
      {R"({"input":{"s":"{\"k\":1,\"k\":2}"}})", std::nullopt},
      {R"({"input":{"a":{"k":1,"k":2}}})", std::pair<std::string, std::string>{"input", "k"}},
      {R"({"x":1,"input":{"a":1,"b":{"c":[{"d":1,"d":2}]}}})", std::pair<std::string, std::string>{"input", "d"}},
      {R"({"input":1,"input":2})", std::pair<std::string, std::string>{"", "input"}},
      {R"([{"k":1,"k":2}])", std::pair<std::string, std::string>{"", "k"}},
      {R"("text")", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    const auto found = qv::find_repeated_member(text);
    // Stops the test on a mismatch, so that expected is not read below when it is empty.
    ASSERT_EQ(found.has_value(), expected.has_value()) << text;
    if (found) {
      EXPECT_EQ(found->argument, expected->first) << text;
      EXPECT_EQ(found->name, expected->second) << text;
    }
  }
}

TEST(RecordReaderValue, VisitsMembersInNameOrderWithoutPositions) {
  auto value = qv::JsonValue::object();
  // Window is set first, but editor sorts before it and is reported. The wrong type also comes up
  // before the missing required members are noticed.
  value["window"] = "no";
  value["editor"] = 5;
  auto settings = qv::read_json_value_as<sample::Settings>(value);
  ASSERT_FALSE(settings);
  EXPECT_EQ(settings.error(), "invalid type: integer `5`, expected struct WorkspaceEditorSettings");
  // Four elements for a record of three. The value form calls this a length error, while the text
  // form reports surplus elements as trailing characters.
  auto seven = qv::JsonValue::array({true, true, true, true});
  auto window = qv::read_json_value_as<sample::Window>(seven);
  ASSERT_FALSE(window);
  EXPECT_EQ(window.error(), "invalid length 4, expected fewer elements in array");
  auto short_editor = qv::read_json_value_as<sample::Editor>(qv::JsonValue::array({true}));
  ASSERT_FALSE(short_editor);
  EXPECT_EQ(short_editor.error(),
            "invalid length 1, expected struct WorkspaceEditorSettings with 2 elements");
}

TEST(RecordReaderValue, ReadsEnumerationsByNameOrSingleMemberObject) {
  using sample::VaultBackend;
  EXPECT_EQ(qv::read_json_value_as<VaultBackend>(qv::JsonValue("stronghold")).value(),
            VaultBackend::stronghold);
  // The object form names the variant by its single key, and the value has to be null; the text
  // cases above refuse a 1 in that place.
  EXPECT_EQ(qv::read_json_value_as<VaultBackend>(qv::JsonValue::object({{"os_keyring", nullptr}}))
                .value(),
            VaultBackend::os_keyring);
  // The text form answers a number here with "expected value" instead, so the two readers do not
  // share this message.
  EXPECT_EQ(qv::read_json_value_as<VaultBackend>(qv::JsonValue(3)).error(),
            "invalid type: integer `3`, expected string or map");
  EXPECT_EQ(qv::read_json_value_as<VaultBackend>(qv::JsonValue("Stronghold")).error(),
            "unknown variant `Stronghold`, expected one of `unconfigured`, `os_keyring`, "
            "`stronghold`, `file_fallback`");
}

// Writing gives one settled form: records read from arrays become objects, defaults are spelled
// out, the empty optional is null, and the unknown newerKey is gone. Record members follow the
// declared order, whereas the map and the free value are sorted by key.
TEST(RecordWriter, DeclaredRecordsWriteWhatTheyRead) {
  auto settings = qv::read_json_text_as<sample::Settings>(kSettings);
  ASSERT_TRUE(settings) << settings.error();
  const std::string compact = qv::write_compact_json(*settings);
  EXPECT_EQ(
      compact,
      R"({"schemaVersion":1,"locale":"zh-CN","ai":{"defaultProvider":"","providerConfigs":)"
      R"({"anthropic":{"baseUrl":"u2","model":"m2"},"openai":{"baseUrl":"u3","model":"m3"}},)"
      R"("resumeImportVisionModel":null},"editor":{"autoSave":true,"autoSaveIntervalMs":500},)"
      R"("window":{"rememberWindowState":false,"restoreLastWorkspace":true,"minimizeToTray":true},)"
      R"("backend":"os_keyring","updatedAtEpochMs":null,"extra":{"a":[true],"b":1}})");
  // Goes through the indented form on purpose, so that reading it back and writing compactly
  // proves that both forms carry the same data.
  auto again = qv::read_json_text_as<sample::Settings>(qv::write_indented_json(*settings));
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(qv::write_compact_json(*again), compact);
}

}  // namespace
