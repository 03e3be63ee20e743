/*
 * Pins down how workspace settings travel between the JSON file, the parsed document and the
 * compact reply. The fixture tests go through real files: a load creates the defaults when no file
 * is there, a save writes the whole document with a new stamp, and a modify loads, changes and
 * saves as one step. The document reading tests call the parser alone on texts built by
 * document_with, so they need no data home. Error texts and member order are compared literally,
 * so a change in either shows up here as a failure.
 */
#include "workspace/settings_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <thread>

#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;
using qv::workspace::WorkspaceSettingsDocument;

// The file a first load must produce, byte for byte, except that STAMP stands where the time's
// digits go. Member order, the two-space indent, the sorted provider names and the absence of a
// final newline are all part of the comparison.
constexpr const char* kDefaultFile = R"({
  "schemaVersion": 1,
  "locale": "zh",
  "theme": "system",
  "ai": {
    "defaultProvider": "openai",
    "providerConfigs": {
      "anthropic": {
        "baseUrl": "https://api.anthropic.com",
        "model": "claude-sonnet-4-20250514"
      },
      "gemini": {
        "baseUrl": "https://generativelanguage.googleapis.com/v1beta",
        "model": "gemini-2.0-flash"
      },
      "openai": {
        "baseUrl": "https://api.openai.com/v1",
        "model": "gpt-4o"
      },
      "orcarouter": {
        "baseUrl": "https://api.orcarouter.ai/v1",
        "model": "orcarouter/free"
      }
    },
    "exaPoolBaseUrl": "",
    "resumeImportVisionModel": null,
    "deepseekSearchBaseUrl": ""
  },
  "editor": {
    "autoSave": true,
    "autoSaveIntervalMs": 500
  },
  "window": {
    "rememberWindowState": true,
    "restoreLastWorkspace": true,
    "minimizeToTray": true
  },
  "sync": {
    "webdav": {
      "serverUrl": "",
      "username": "",
      "remotePath": "Quorvane",
      "syncMode": "manual",
      "autoSyncIntervalMinutes": 60,
      "lastSnapshotName": null,
      "lastBackupAtEpochMs": null,
      "lastRestoreAtEpochMs": null
    }
  },
  "platform": {
    "baseUrl": "",
    "model": ""
  },
  "privacy": {
    "maskEnabled": true
  },
  "updatedAtEpochMs": STAMP
})";

// A minimal valid document with `replacements` spliced in: each pair names a top-level member
// and its raw JSON, or nullptr to leave the member out.
std::string document_with(std::vector<std::pair<std::string, const char*>> replacements) {
  // A vector keeps the members in this order, which a map would not. The sync, platform and
  // privacy sections and the window's minimizeToTray are left out on purpose, so that tests can
  // see their defaults filled in.
  std::vector<std::pair<std::string, std::string>> members = {
      {"schemaVersion", "1"},
      {"locale", "\"zh\""},
      {"theme", "\"system\""},
      {"ai", "{}"},
      {"editor", R"({"autoSave":true,"autoSaveIntervalMs":500})"},
      {"window", R"({"rememberWindowState":true,"restoreLastWorkspace":true})"},
      {"updatedAtEpochMs", "5"},
  };
  for (const auto& [name, raw] : replacements) {
    auto found = std::find_if(members.begin(), members.end(),
                              [&](const auto& member) { return member.first == name; });
    // Leaving out a name that is not in the list does nothing, so a mistyped name here would go
    // unnoticed.
    if (raw == nullptr) {
      if (found != members.end()) members.erase(found);
    } else if (found != members.end()) {
      found->second = raw;
    } else {
      // A new member lands after updatedAtEpochMs, so a text with an added section is out of the
      // order in which documents are written.
      members.emplace_back(name, raw);
    }
  }
  std::string text = "{";
  for (const auto& [name, raw] : members) {
    // The text holds just the opening brace before the first member, so a size above 1 means that
    // a member precedes this one and a comma is due.
    if (text.size() > 1) text += ",";
    text += "\"" + name + "\":" + raw;
  }
  return text + "}";
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own data home
// and no settings file. The path in file() has to match the one the store uses, since tests both
// plant files there and read back what the store wrote.
struct SettingsStoreTest : testing::Test {
  qv::test::ScopedDataHome home;
  fs::path root() const { return home.workspace_root(); }
  fs::path file() const { return root() / "settings" / "workspace-settings.json"; }
};

TEST_F(SettingsStoreTest, TheFirstLoadWritesTheDefaultDocument) {
  auto document = qv::workspace::load_workspace_settings(root());
  ASSERT_TRUE(document) << document.error();
  EXPECT_EQ(document->locale, "zh");
  EXPECT_EQ(document->theme, "system");

  const std::string stored = qv::test::read_file(file());
  // The time differs on every run, so its digits are swapped for the placeholder before the
  // literal comparison. If the member were missing or not a plain whole number, nothing would be
  // replaced and the comparison would fail.
  const std::string stamped = std::regex_replace(
      stored, std::regex(R"("updatedAtEpochMs": [0-9]+)"), "\"updatedAtEpochMs\": STAMP");
  EXPECT_EQ(stamped, kDefaultFile);

  // The reply is the same document without white space, in the same order.
  std::string squeezed;
  // Flipping at each quote is enough to track strings because the default document contains no
  // escaped quotes. A default value with an escaped quote would need a real scan here.
  bool in_string = false;
  for (char c : stored) {
    if (c == '"') in_string = !in_string;
    if (in_string || (c != ' ' && c != '\n')) squeezed += c;
  }
  // Parsing the stored text and printing it again must give the squeezed text, which ties the
  // indented file form and the compact reply form to the same member order and values.
  EXPECT_EQ(qv::workspace::settings_document_reply(
                qv::workspace::parse_workspace_settings_document(stored).value()),
            squeezed);
}

// Reading a file with gaps fills the gaps in memory alone; the file changes when the caller saves,
// and then it receives the full set of sections.
TEST_F(SettingsStoreTest, MissingOptionalSectionsReadTheirDefaultsAndReachTheFileOnlyWithASave) {
  const std::string text =
      document_with({{"unknownTopLevel", "[1,{\"a\":null}]"}, {"schemaVersion", "7"}});
  qv::test::write_file(file(), text);

  auto document = qv::workspace::load_workspace_settings(root());
  ASSERT_TRUE(document) << document.error();
  // The stored version number is carried through as it is: 7 is neither refused nor reset to 1,
  // and the save below writes 7 again.
  EXPECT_EQ(document->schema_version, 7u);
  EXPECT_EQ(document->sync.webdav.remote_path, "Quorvane");
  EXPECT_EQ(document->sync.webdav.sync_mode, "manual");
  EXPECT_EQ(document->sync.webdav.auto_sync_interval_minutes, 60u);
  EXPECT_TRUE(document->privacy.mask_enabled);
  EXPECT_TRUE(document->window.minimize_to_tray);
  EXPECT_EQ(document->platform.base_url, "");
  // A load of an existing file must not write it back, even though the document in memory now
  // holds more than the file does.
  EXPECT_EQ(qv::test::read_file(file()), text);

  ASSERT_TRUE(qv::workspace::save_workspace_settings(root(), *document));
  const std::string saved = qv::test::read_file(file());
  // The document has no place for members it does not know, so the load ignores them and the next
  // save drops them from the file.
  EXPECT_EQ(saved.find("unknownTopLevel"), std::string::npos);
  EXPECT_NE(saved.find("\"schemaVersion\": 7,"), std::string::npos);
  EXPECT_NE(saved.find("\"privacy\": {"), std::string::npos);
}

// A file that is there but cannot be used is an error, not a reason to fall back to the defaults,
// and the load leaves its content untouched.
TEST_F(SettingsStoreTest, ABrokenFileFailsEveryLoadWithThePathAndTheReadersMessage) {
  const std::string missing_stamp = document_with({{"updatedAtEpochMs", nullptr}});
  qv::test::write_file(file(), missing_stamp);
  auto failed = qv::workspace::load_workspace_settings(root());
  ASSERT_FALSE(failed);
  // A missing field is noticed at the closing brace. The text is a single line, so the column of
  // that brace equals the length of the text.
  EXPECT_EQ(failed.error(), "failed to parse " + file().string() +
                                ": missing field `updatedAtEpochMs` at line 1 column " +
                                std::to_string(missing_stamp.size()));
  EXPECT_EQ(qv::test::read_file(file()), missing_stamp);

  // The file has to go first, because a folder cannot be created under a name that a file already
  // holds.
  fs::remove(file());
  fs::create_directories(file());
  auto folder = qv::workspace::load_workspace_settings(root());
  ASSERT_FALSE(folder);
  // A folder in the file's place fails at reading, before any parsing, so the message starts with
  // the other prefix and ends in the system's own text.
  EXPECT_EQ(folder.error(), "failed to read " + file().string() + ": Is a directory");
}

// Only a name that is not there at all counts as a missing file; whatever else is at the path
// stays as it was, since writing the defaults would replace it.
TEST_F(SettingsStoreTest, AFileThatCannotBeReachedIsAnErrorAndIsNeverReplaced) {
  // The arrange step receives a settings folder path at which nothing exists yet and creates
  // whatever it needs there. The cause is the tail of the expected error, after the path.
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder)> arrange;
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"a link to itself",
       [](const fs::path& folder) {
         fs::create_directories(folder);
         // A relative target is resolved from the link's own folder, so this link leads back to
         // itself and opening it runs into the system's limit on links.
         fs::create_symlink("workspace-settings.json", folder / "workspace-settings.json");
       },
       "Too many levels of symbolic links"},
      {"a broken link",
       [](const fs::path& folder) {
         fs::create_directories(folder);
         // Nothing named loop exists in the folder. Following the link gives the same system error
         // as a missing file, so the store has to tell the two apart, or it would write the
         // defaults over the link.
         fs::create_symlink("loop", folder / "workspace-settings.json");
       },
       "the symbolic link points to a missing file"},
      {"a settings folder that is a file",
       [](const fs::path& folder) { qv::test::write_file(folder, "not a folder"); },
       "Not a directory"},
  };
  const fs::path folder = root() / "settings";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case, since arranging needs the path free: the last case puts a file
    // where the earlier ones had a folder. Links are removed themselves, not followed.
    fs::remove_all(folder);
    c.arrange(folder);
    // Describes what is at the path so that before and after can be compared: the text of a file
    // in the folder's place, or else the link's target. If the link had been replaced by a regular
    // file, the error code overload would give an empty target instead of throwing, and the
    // comparison would fail.
    const auto listing = [&] {
      std::error_code error;
      if (!fs::is_directory(folder)) return std::string("file: ") + qv::test::read_file(folder);
      return "link to " + fs::read_symlink(file(), error).string();
    };
    const std::string before = listing();

    auto loaded = qv::workspace::load_workspace_settings(root());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "failed to read " + file().string() + ": " + c.cause);
    // The change itself reports success, so the failure can come only from the store's handling of
    // the file. A modify must stop there and not go on to save.
    EXPECT_FALSE(qv::workspace::modify_workspace_settings(
        root(), [](WorkspaceSettingsDocument&) -> qv::Status { return {}; }));
    EXPECT_EQ(listing(), before);
    if (fs::is_directory(folder)) {
      // The link must still be the sole entry, which also rules out a temporary file left beside
      // it.
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
    }
  }
}

TEST(SettingsDocumentReading, RefusesWhatTheRulesRefuse) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Messages are listed without their position. Leaving out privacy or platform is allowed, yet an
  // explicit null is refused. With both locale and theme absent, only locale is named. The
  // interval 4294967296 is one past the largest u32. A window array of one element is too short
  // because only the third member, minimizeToTray, has a default; the next test passes two.
  const Case cases[] = {
      {document_with({{"locale", nullptr}, {"theme", nullptr}}), "missing field `locale`"},
      {document_with({{"privacy", "null"}}),
       "invalid type: null, expected struct WorkspacePrivacySettings"},
      {document_with({{"platform", "null"}}),
       "invalid type: null, expected struct WorkspacePlatformSettings"},
      {R"({"locale":"zh","locale":"en"})", "duplicate field `locale`"},
      {document_with({{"updatedAtEpochMs", "-1"}}), "invalid value: integer `-1`, expected u64"},
      {document_with({{"updatedAtEpochMs", "1.5"}}),
       "invalid type: floating point `1.5`, expected u64"},
      {R"([1,"zh","system",{},{"autoSave":true,"autoSaveIntervalMs":1},[true,true],{},{},{}])",
       "invalid length 9, expected struct WorkspaceSettingsDocument with 10 elements"},
      {"\xEF\xBB\xBF" + document_with({}), "expected value"},
      {"", "EOF while parsing a value"},
      {document_with({}) + " {}", "trailing characters"},
      {document_with({{"ai", R"({"providerConfigs":{"openai":{"baseUrl":"u"}}})"}}),
       "missing field `model`"},
      {document_with({{"ai", R"({"providerConfigs":{"openai":{}}})"}}), "missing field `baseUrl`"},
      {document_with({{"ai", R"({"providerConfigs":{"openai":"x"}})"}}),
       "invalid type: string \"x\", expected struct ProviderRuntimeSettings"},
      {document_with({{"ai", R"({"providerConfigs":[]})"}}),
       "invalid type: sequence, expected a map"},
      {document_with({{"editor", "{}"}}), "missing field `autoSave`"},
      {document_with({{"editor", R"({"autoSave":true,"autoSaveIntervalMs":-1})"}}),
       "invalid value: integer `-1`, expected u32"},
      {document_with({{"editor", R"({"autoSave":true,"autoSaveIntervalMs":1.5})"}}),
       "invalid type: floating point `1.5`, expected u32"},
      {document_with({{"editor", R"({"autoSave":true,"autoSaveIntervalMs":4294967296})"}}),
       "invalid value: integer `4294967296`, expected u32"},
      {document_with({{"window", "[true]"}}),
       "invalid length 1, expected struct WorkspaceWindowSettings with 3 elements"},
      {document_with({{"sync", R"({"webdav":{"lastBackupAtEpochMs":-5}})"}}),
       "invalid value: integer `-5`, expected u64"},
      {document_with({{"privacy", R"({"maskEnabled":true,"maskEnabled":true})"}}),
       "duplicate field `maskEnabled`"},
  };
  for (const Case& c : cases) {
    auto parsed = qv::workspace::parse_workspace_settings_document(c.text);
    ASSERT_FALSE(parsed) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The column is left open, while the line is 1 because none of the texts contains a newline.
    EXPECT_EQ(parsed.error().rfind(c.message + " at line 1 column ", 0), 0u)
        << c.text << "\n  gave: " << parsed.error();
  }
}

// Sections may come as objects or as arrays in member order, and gaps at the end of an array take
// defaults where the members have them. Here sync and privacy follow updatedAtEpochMs in the input
// but precede it in the reply, so the output order does not depend on the input.
TEST(SettingsDocumentReading, FillsSectionDefaultsAndWritesThemBackInOrder) {
  auto document = qv::workspace::parse_workspace_settings_document(document_with({
      {"ai", R"(["openai"])"},
      {"window", "[true,false]"},
      {"sync",
       R"({"webdav":{"syncMode":"Auto","lastBackupAtEpochMs":7,"lastRestoreAtEpochMs":null}})"},
      {"privacy", R"({"maskEnabled":false,"other":1})"},
      {"editor", R"({"autoSave":false,"autoSaveIntervalMs":4294967295})"},
  }));
  ASSERT_TRUE(document) << document.error();
  EXPECT_EQ(document->ai.default_provider, "openai");
  EXPECT_TRUE(document->window.minimize_to_tray);
  EXPECT_FALSE(document->window.restore_last_workspace);
  // The largest u32 is accepted; one more is refused in the test above.
  EXPECT_EQ(document->editor.auto_save_interval_ms, 4294967295u);
  // The reply keeps the input's stamp of 5 and the spelling Auto, so printing neither stamps the
  // document nor normalises its values.
  EXPECT_EQ(
      qv::workspace::settings_document_reply(*document),
      R"({"schemaVersion":1,"locale":"zh","theme":"system",)"
      R"("ai":{"defaultProvider":"openai","providerConfigs":{},"exaPoolBaseUrl":"",)"
      R"("resumeImportVisionModel":null,"deepseekSearchBaseUrl":""},)"
      R"("editor":{"autoSave":false,"autoSaveIntervalMs":4294967295},)"
      R"("window":{"rememberWindowState":true,"restoreLastWorkspace":false,"minimizeToTray":true},)"
      R"("sync":{"webdav":{"serverUrl":"","username":"","remotePath":"Quorvane","syncMode":"Auto",)"
      R"("autoSyncIntervalMinutes":60,"lastSnapshotName":null,"lastBackupAtEpochMs":7,)"
      R"("lastRestoreAtEpochMs":null}},"platform":{"baseUrl":"","model":""},)"
      R"("privacy":{"maskEnabled":false},"updatedAtEpochMs":5})");

  // Provider names are map keys, not fixed fields, so a repeated name is no error: the later
  // openai entry replaces the earlier one. The reply lists them sorted, with anthropic first.
  auto providers = qv::workspace::parse_workspace_settings_document(document_with({
      {"ai", R"({"providerConfigs":{"openai":{"baseUrl":"a","model":"1"},)"
             R"("anthropic":{"baseUrl":"b","model":"2"},"openai":{"baseUrl":"c","model":"3"}},)"
             R"("resumeImportVisionModel":""})"},
  }));
  ASSERT_TRUE(providers) << providers.error();
  const std::string reply = qv::workspace::settings_document_reply(*providers);
  EXPECT_NE(reply.find(R"("providerConfigs":{"anthropic":{"baseUrl":"b","model":"2"},)"
                       R"("openai":{"baseUrl":"c","model":"3"}})"),
            std::string::npos)
      << reply;
  // An empty model name is a value of its own and must not turn into null.
  EXPECT_NE(reply.find(R"("resumeImportVisionModel":"")"), std::string::npos);
}

TEST_F(SettingsStoreTest, SavingStampsTheStoredCopyOnly) {
  WorkspaceSettingsDocument document = qv::workspace::load_workspace_settings(root()).value();
  // Zero makes the source of the stamp plain: a later value above zero can have come only from the
  // save.
  document.updated_at_epoch_ms = 0;
  ASSERT_TRUE(qv::workspace::save_workspace_settings(root(), document));
  // The caller's document keeps its old stamp, so code that needs the stored time has to load
  // again.
  EXPECT_EQ(document.updated_at_epoch_ms, 0u);
  EXPECT_GT(qv::workspace::load_workspace_settings(root())->updated_at_epoch_ms, 0u);
}

TEST_F(SettingsStoreTest, ConcurrentChangesThroughTheStoreAreNeverLost) {
  // Creates the file before the threads start, so that they all count up from the default interval
  // of 500.
  ASSERT_TRUE(qv::workspace::load_workspace_settings(root()));
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    // Each call has to load, change and save without another writer in between. If two threads
    // could both read 500, both would store 501 and one change would be lost.
    writers.emplace_back([&] {
      for (int i = 0; i < 10; ++i) {
        auto changed = qv::workspace::modify_workspace_settings(
            root(), [](WorkspaceSettingsDocument& document) {
              ++document.editor.auto_save_interval_ms;
              return qv::Status{};
            });
        // A failed assertion leaves only this thread's function; the other writers carry on, and
        // the total below then falls short as well.
        ASSERT_TRUE(changed) << changed.error();
      }
    });
  }
  // All writers must finish before the final read, and destroying a thread that was not joined
  // would end the program.
  for (auto& writer : writers) writer.join();
  // Four threads with ten changes each add 40 to 500.
  EXPECT_EQ(qv::workspace::load_workspace_settings(root())->editor.auto_save_interval_ms, 540u);
}

TEST_F(SettingsStoreTest, ThePlatformModelOverrideIsTrimmedOrNone) {
  // The raw string hands the parser a backslash and a t, which JSON decodes to a tab, so both
  // spaces and tabs are trimmed. A model of blanks alone counts as not set.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {R"({"model":"   "})", std::nullopt},
      {R"({"model":" deepseek-chat\t"})", std::string("deepseek-chat")},
  };
  for (const auto& [platform, expected] : cases) {
    qv::test::write_file(file(), document_with({{"platform", platform}}));
    EXPECT_EQ(qv::workspace::platform_model_setting(root()), expected) << platform;
  }
  // This lookup has no way to report an error, so a file that does not parse reads as having no
  // override.
  qv::test::write_file(file(), "not json");
  EXPECT_EQ(qv::workspace::platform_model_setting(root()), std::nullopt);
}

}  // namespace
