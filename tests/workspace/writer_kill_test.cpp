// Commands that write files killed with SIGKILL at moments drawn from a fixed seed: after the
// next start the home (the workspace, the cache and the export folder) holds nothing more than
// a whole run and a start leave, so nothing temporary and no part of a run's own items; every
// JSON file of the workspace is a whole document, the database opens with every
// table holding the rows it held before the run or those a whole run leaves, and an exported
// file is one a whole run wrote. A kill that lands before or after the write holds the same
// assertions. For a writer of secrets, every secret a whole run stores is in the credential
// store exactly when the secrets manifest names it, after every kill. The commands are the
// writers of the list beside the command table; a writer that joins the list without a case
// here fails the sweep's coverage test. After one call of each, nothing the program keeps is
// open to the group or others.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_file_writes.h"
#include "commands/command_table.h"
#include "pdf/pdf_output_check.h"
#include "platform/secret_service_credential_store.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "support/abandoned_temporaries.h"
#include "support/json_reader.h"
#include "test_support/file_tree.h"
#include "test_support/keyring_session.h"
#include "test_support/kill_trials.h"
#include "test_support/qv_invoke_run.h"
#include "test_support/scoped_data_home.h"
#include "test_support/scoped_env.h"
#include "workspace/vault_files.h"
#include "workspace/vault_keys.h"
#include "workspace/workspace_files.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = test::kill_trials(20);

struct Invocation {
  std::string command;
  std::string arguments;
};

// What a file the call writes outside the workspace must be after a kill.
enum class Output {
  kNone,
  kSameBytes,  // the bytes a whole run wrote
  kWholePdf,   // a print that passes the export's checks (two prints differ in their dates)
};

// In the arguments "@HOME@" stands for the test's home folder, "@RUN@" for the number of the
// run (so that each run makes a record of its own) and "@ID@" for the "id" the last preparing
// call answered.
struct WritingCall {
  std::string name;
  std::string command;
  std::string arguments;
  // Run, in order, before every run of the call, whole or killed.
  std::vector<Invocation> prepare = {};
  bool needs_keyring = false;
  // Each run starts from an empty home: the call writes only what a workspace lacks.
  bool on_new_workspace = false;
  // A whole run ends in an error after its write: nothing outside answers it here.
  bool fails_after_writing = false;
  std::string output = {};  // "@HOME@/…"
  Output output_check = Output::kNone;
  // Puts files the call reads into the app's data folder: before the first run, and before
  // each run on a new workspace.
  void (*plant)(const fs::path& app_data) = nullptr;
};

// A predecessor's database with one resume, for the importer to stage and migrate.
void plant_predecessor(const fs::path& app_data) {
  test::run_sql_on(app_data / "data" / "brisel.db",
                   "CREATE TABLE resumes(id TEXT, title TEXT, template TEXT, theme_config TEXT, "
                   "language TEXT, created_at INTEGER, updated_at INTEGER); CREATE TABLE "
                   "resume_sections(id TEXT, resume_id TEXT, type TEXT, title TEXT, sort_order "
                   "INTEGER, visible INTEGER, content TEXT, created_at INTEGER, updated_at "
                   "INTEGER); INSERT INTO resumes VALUES ('r1', 'One', 'x', '{}', 'en', 1, 1);");
}

// The same with the predecessor's secure settings: one provider key in the clear.
void plant_predecessor_with_secrets(const fs::path& app_data) {
  plant_predecessor(app_data);
  test::write_file(app_data / "secure-settings.json",
                   R"({"brisel_api_key":{"value":"c2luZ2xl","encrypted":false}})");
}

// A file large enough that a kill often lands inside its write.
std::string export_bytes() {
  std::string bytes = "[37,80,68,70";
  for (int index = 0; index < 20000; ++index) bytes += ",65";
  return bytes + "]";
}

std::string replaced(std::string text, const std::string& mark, const std::string& value) {
  for (auto at = text.find(mark); at != std::string::npos;
       at = text.find(mark, at + value.size())) {
    text.replace(at, mark.size(), value);
  }
  return text;
}

// A page to print, with nothing that JSON would escape.
const std::string kPage =
    "<html><head><meta charset='utf-8'></head><body><h1>Lin Wei</h1>"
    "<p>Backend engineer, 8 years.</p></body></html>";

// A page as large as one argument may be, so that a kill often lands inside its write.
std::string large_page() {
  std::string page = kPage;
  page.insert(page.find("</body>"), std::string(120000, 'a'));
  return page;
}

constexpr const char* kSkill =
    R"({"id":"skill-@RUN@","name":"Skill","version":"1.0.0","createdAtEpochMs":1,)"
    R"("updatedAtEpochMs":2})";

const Invocation kCreateDocument{
    "create_document",
    R"({"input":{"title":"T","template":"classic","language":"zh","themeJson":"{}",)"
    R"("targetJobTitle":"","targetCompany":""}})"};

Invocation secret_write(std::string_view key, std::string_view value) {
  return {"write_secret_value",
          fmt::format(R"({{"input":{{"key":"{}","value":"{}"}}}})", key, value)};
}

const Invocation kSaveJob{"jobs_save_postings",
                          R"({"input":{"items":[{"id":"job-@RUN@","title":"Engineer"}]}})"};

const std::string kPostingText =
    "岗位职责：负责后端服务的设计与开发，保证系统稳定。任职要求：熟悉 C++ 与数据库。第 @RUN@ 版";

const Invocation kSaveJobText{
    "jobs_save_raw_text", R"({"input":{"jobId":"job-@RUN@","rawText":")" + kPostingText + "\"}}"};

// The parsed fields of the posting's text, against which a match or a tailored resume is saved.
const Invocation kParseJob{"jobs_save_parsed",
                           R"({"input":{"jobId":"job-@RUN@","parsed":{"title":"Engineer"},)"
                           R"("rawText":")" +
                               kPostingText + "\"}}"};

std::vector<WritingCall> writing_calls() {
  return {
      {.name = "Settings",
       .command = "update_privacy_settings",
       .arguments = R"({"input":{"maskEnabled":true}})"},
      {.name = "AppearanceSettings",
       .command = "update_workspace_appearance_settings",
       .arguments =
           R"({"input":{"locale":"en","theme":"dark","autoSave":false,"autoSaveIntervalMs":null,)"
           R"("rememberWindowState":true,"minimizeToTray":false}})"},
      {.name = "ProviderSettings",
       .command = "update_ai_provider_settings",
       .arguments = R"({"input":{"provider":"openai","model":"m","baseUrl":"","setAsDefault":true,)"
                    R"("resumeImportVisionModel":null,"clearBaseUrl":null,"clearModel":null}})"},
      {.name = "PlatformSettings",
       .command = "platform_settings_update",
       .arguments = R"({"input":{"model":"p"}})"},
      // Each run stores a key the workspace does not hold yet, and the next clears one it holds.
      {.name = "Vault",
       .command = "write_secret_value",
       .arguments = secret_write("provider.openai.api_key", "k").arguments,
       .prepare = {secret_write("provider.openai.api_key", "")},
       .needs_keyring = true},
      {.name = "VaultClear",
       .command = "write_secret_value",
       .arguments = secret_write("provider.openai.api_key", "").arguments,
       .prepare = {secret_write("provider.openai.api_key", "k")},
       .needs_keyring = true},
      {.name = "WebdavSettings",
       .command = "update_webdav_sync_settings",
       .arguments =
           R"({"input":{"serverUrl":"https://dav.example.test","username":"u","remotePath":"q",)"
           R"("syncMode":"manual","autoSyncIntervalMinutes":30,"password":"secret"}})",
       .prepare = {secret_write(workspace::kWebdavPasswordKey, "")},
       .needs_keyring = true},
      {.name = "Export",
       .command = "write_export_file",
       .arguments = R"({"outputPath":"@HOME@/exports/resume.pdf","expectedExtension":"pdf",)"
                    R"("bytes":)" +
                    export_bytes() + "}",
       .output = "@HOME@/exports/resume.pdf",
       .output_check = Output::kSameBytes},
      {.name = "PdfExport",
       .command = "write_pdf_export",
       .arguments = R"({"outputPath":"@HOME@/exports/printed.pdf","html":")" + kPage + "\"}",
       .output = "@HOME@/exports/printed.pdf",
       .output_check = Output::kWholePdf},
      {.name = "TemplateValidationExport",
       .command = "write_template_validation_export",
       .arguments =
           R"({"outputPath":"@HOME@/exports/validation.html","html":")" + large_page() + "\"}",
       .output = "@HOME@/exports/validation.html",
       .output_check = Output::kSameBytes},
      {.name = "Preview",
       .command = "generate_pdf_preview",
       .arguments = R"({"html":")" + kPage + "\"}"},
      {.name = "Documents",
       .command = kCreateDocument.command,
       .arguments = kCreateDocument.arguments},
      {.name = "ImportDocument",
       .command = "import_document",
       .arguments =
           R"({"input":{"title":"CV","sections":[)"
           R"({"sectionType":"summary","title":"Summary","content":{"text":"I build systems."}},)"
           R"({"sectionType":"skills","title":"Skills","content":{"items":["C++","SQL"]}}]}})"},
      {.name = "SaveDocument",
       .command = "save_document",
       .arguments = R"({"input":{"id":"@ID@","title":"Mine","template":"classic","language":"zh",)"
                    R"("themeJson":"{}","targetJobTitle":"","targetCompany":"","sections":[]}})",
       .prepare = {kCreateDocument}},
      {.name = "DocumentMetadata",
       .command = "update_document_metadata",
       .arguments = R"({"input":{"id":"@ID@","title":"Renamed @RUN@"}})",
       .prepare = {kCreateDocument}},
      {.name = "RenameDocument",
       .command = "rename_document",
       .arguments = R"({"documentId":"@ID@","newTitle":"New @RUN@"})",
       .prepare = {kCreateDocument}},
      {.name = "DuplicateDocument",
       .command = "duplicate_document",
       .arguments = R"({"documentId":"@ID@"})",
       .prepare = {kCreateDocument}},
      {.name = "DeleteDocument",
       .command = "delete_document",
       .arguments = R"({"documentId":"@ID@"})",
       .prepare = {kCreateDocument}},
      {.name = "CareerProfile",
       .command = "save_career_profile",
       .arguments = R"({"profile":{"basics":{"name":"Lin Wei @RUN@"},"modules":[]}})"},
      {.name = "AnalysisRecord",
       .command = "save_ai_analysis_record",
       .arguments = R"({"input":{"documentId":"@ID@","analysisType":"jd","payload":{"a":1}}})",
       .prepare = {kCreateDocument}},
      {.name = "Skill",
       .command = "save_skill",
       .arguments = R"({"skill":)" + std::string(kSkill) + "}"},
      {.name = "DeleteSkill",
       .command = "delete_skill",
       .arguments = R"({"skillId":"skill-@RUN@"})",
       .prepare = {{"save_skill", R"({"skill":)" + std::string(kSkill) + "}"}}},
      {.name = "SkillSelection",
       .command = "set_default_skill_selection",
       .arguments = R"({"input":{"scenarioId":"s","selection":"a-@RUN@"}})"},
      {.name = "SkillImport",
       .command = "confirm_import_skill_package",
       .arguments = R"({"skill":)" + std::string(kSkill) + "}"},
      {.name = "JobPages", .command = kSaveJob.command, .arguments = kSaveJob.arguments},
      {.name = "JobPageText",
       .command = kSaveJobText.command,
       .arguments = kSaveJobText.arguments,
       .prepare = {kSaveJob}},
      {.name = "JobPageParsed",
       .command = kParseJob.command,
       .arguments = kParseJob.arguments,
       .prepare = {kSaveJob, kSaveJobText}},
      {.name = "DeleteJob",
       .command = "jobs_delete_job",
       .arguments = R"({"jobId":"job-@RUN@"})",
       .prepare = {kSaveJob}},
      {.name = "DeleteJobs",
       .command = "jobs_delete_jobs",
       .arguments = R"({"input":{"ids":["job-@RUN@"]}})",
       .prepare = {kSaveJob}},
      {.name = "JobMatch",
       .command = "jobs_save_match",
       .arguments = R"({"input":{"resumeId":"@ID@","jobId":"job-@RUN@","result":{"s":1},)"
                    R"("score":80,"expectedParsed":{"title":"Engineer"}}})",
       .prepare = {kSaveJob, kSaveJobText, kParseJob, kCreateDocument}},
      {.name = "JobTailored",
       .command = "jobs_save_tailored",
       .arguments = R"({"input":{"resumeId":"@ID@","jobId":"job-@RUN@","tailored":{"t":1},)"
                    R"("expectedParsed":{"title":"Engineer"}}})",
       .prepare = {kSaveJob, kSaveJobText, kParseJob, kCreateDocument}},
      {.name = "NewWorkspace",
       .command = "get_workspace_snapshot",
       .arguments = "{}",
       .on_new_workspace = true},
      {.name = "NewSettings",
       .command = "get_workspace_settings_snapshot",
       .arguments = "{}",
       .on_new_workspace = true},
      {.name = "NewSecretsManifest",
       .command = "get_secret_vault_status",
       .arguments = "{}",
       .needs_keyring = true,
       .on_new_workspace = true},
      {.name = "NewDatabase",
       .command = "list_documents",
       .arguments = "{}",
       .on_new_workspace = true},
      {.name = "ImporterStaging",
       .command = "execute_importer_staging",
       .arguments = "{}",
       .plant = plant_predecessor},
      // A migration runs once into a workspace: each run gets a new one.
      {.name = "ImporterMigration",
       .command = "execute_importer_migration",
       .arguments = "{}",
       .needs_keyring = true,
       .on_new_workspace = true,
       .plant = plant_predecessor_with_secrets},
      // The platform's address is a closed port: the device identity is created, and the
      // registration that follows fails at once.
      {.name = "NewDeviceIdentity",
       .command = "platform_quota",
       .arguments = "{}",
       .prepare = {{"platform_settings_update", R"({"input":{"baseUrl":"http://127.0.0.1:1"}})"}},
       .needs_keyring = true,
       .on_new_workspace = true,
       .fails_after_writing = true},
  };
}

void PrintTo(const WritingCall& call, std::ostream* out) { *out << call.command; }

// What a run added to the home: the items that were not there before, each by its path relative
// to the home. A path whose names hold an id (the UUID that names a run's own items: a
// temporary file, a staging run's folder) has it written as "<id>" and is grouped with the
// other paths of that id, so that what two runs add compares equal when only their fresh ids
// differ.
struct Added {
  std::set<std::string> plain;
  std::map<std::string, std::set<std::string>> by_id;
};

std::set<std::string> items_under(const fs::path& home) {
  std::set<std::string> items;
  for (const auto& entry : fs::recursive_directory_iterator(home)) {
    items.insert(fs::relative(entry.path(), home).string());
  }
  return items;
}

Added added_items(const std::set<std::string>& before, const std::set<std::string>& after) {
  Added added;
  for (const std::string& item : after) {
    if (before.contains(item)) continue;
    const std::string id(temporary_set_id(item));
    if (id.empty()) {
      added.plain.insert(item);
    } else {
      added.by_id[id].insert(replaced(item, id, "<id>"));
    }
  }
  return added;
}

// A killed run adds nothing, or what a whole run adds: no item a whole run does not leave, and
// of a run's own items (those of one id) all or none.
void expect_no_more_than_a_whole_run(const Added& added, const Added& whole, int kill) {
  for (const std::string& item : added.plain) {
    EXPECT_TRUE(whole.plain.contains(item)) << "kill " << kill << " left " << item;
  }
  for (const auto& [id, items] : added.by_id) {
    const bool whole_set = std::ranges::any_of(
        whole.by_id, [&](const auto& entry) { return entry.second == items; });
    EXPECT_TRUE(whole_set) << "kill " << kill << " left " << *items.begin() << " with id " << id
                           << " (" << items.size() << " items of that id)";
  }
}

void expect_whole_json_files(const fs::path& workspace, int kill) {
  for (const auto& entry : fs::recursive_directory_iterator(workspace)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string text = test::read_file(entry.path());
    EXPECT_TRUE(parse_json_text(text))
        << "kill " << kill << " left " << entry.path() << ": " << text.substr(0, 200);
  }
}

bool stored_in_keyring(const std::string& key) {
  const auto stored = platform::credential_manager_read(platform::system_credential_store(),
                                                        workspace::vault_credential_target(key));
  EXPECT_TRUE(stored) << stored.error();
  return stored && stored->has_value();
}

// The secrets the manifest names, none of them left pending; none without a manifest.
std::set<std::string> registered_secrets(const fs::path& workspace, int kill) {
  const fs::path path = workspace::secrets_manifest_path(workspace);
  if (!fs::exists(path)) return {};
  const auto manifest = workspace::read_secrets_manifest_file(path);
  EXPECT_TRUE(manifest) << manifest.error();
  std::set<std::string> keys;
  for (const auto& descriptor :
       manifest ? manifest->key_descriptors : std::vector<workspace::SecretKeyDescriptor>{}) {
    EXPECT_FALSE(descriptor.pending)
        << "kill " << kill << " left " << descriptor.key << " pending after a start";
    keys.insert(descriptor.key);
  }
  return keys;
}

// The secrets a whole run leaves in the credential store, each named by the manifest.
std::set<std::string> stored_secrets(const fs::path& workspace) {
  std::set<std::string> stored;
  for (const std::string& key : registered_secrets(workspace, 0)) {
    if (stored_in_keyring(key)) stored.insert(key);
  }
  return stored;
}

void expect_manifest_and_keyring_agree(const fs::path& workspace, const std::set<std::string>& keys,
                                       int kill) {
  const std::set<std::string> registered = registered_secrets(workspace, kill);
  for (const std::string& key : keys) {
    EXPECT_EQ(stored_in_keyring(key), registered.contains(key))
        << "kill " << kill << ": " << key << " is "
        << (registered.contains(key) ? "named by the manifest but not in the keyring"
                                     : "in the keyring but not named by the manifest");
  }
}

using TableRows = std::map<std::string, std::int64_t>;

// The rows of every table, counted through the workspace's own opener: a database it refuses
// fails the test. None when there is no database.
TableRows table_rows(const fs::path& database) {
  if (!fs::exists(database)) return {};
  auto opened = storage::open_workspace_database_at(database);
  EXPECT_TRUE(opened) << opened.error();
  if (!opened) return {};
  sqlite3* connection = opened->connection.get();
  auto tables = storage::prepare(
      connection,
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  EXPECT_TRUE(tables) << tables.error();
  TableRows rows;
  while (tables && storage::step(tables->get()).value_or(false)) {
    const std::string table = storage::column_text(tables->get(), 0).value();
    rows[table] =
        storage::query_optional_int64(connection, "SELECT COUNT(*) FROM \"" + table + "\"")
            .value()
            .value_or(-1);
  }
  return rows;
}

// `after` less `before`, table by table.
TableRows row_change(const TableRows& before, const TableRows& after) {
  TableRows change = after;
  for (const auto& [table, count] : before) change[table] -= count;
  std::erase_if(change, [](const auto& entry) { return entry.second == 0; });
  return change;
}

std::string rows_text(const TableRows& rows) {
  std::string text;
  for (const auto& [table, count] : rows) text += table + ":" + std::to_string(count) + " ";
  return text.empty() ? "none" : text;
}

// Starts the call as a child process and kills it after `pause`; waits for it either way.
void run_and_kill(const std::string& command, const std::string& arguments,
                  std::chrono::microseconds pause) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl(QV_QV_INVOKE, "qv-invoke", command.c_str(), arguments.c_str(), nullptr);
    ::_exit(127);
  }
  std::this_thread::sleep_for(pause);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_NE(WIFEXITED(status) ? WEXITSTATUS(status) : 0, 127) << "qv-invoke did not start";
}

// One home, and the runs of one call in it.
class CallRuns {
 public:
  CallRuns(const WritingCall& call, const test::ScopedDataHome& home) : call_(call), home_(home) {}

  // Empties the home when the call wants a new workspace, runs the preparing calls and answers
  // the call's arguments for run `run`.
  std::string prepare(int run) {
    if (call_.on_new_workspace) {
      for (const auto& entry : fs::directory_iterator(home_.folder())) fs::remove_all(entry.path());
    }
    if (call_.plant != nullptr && (run == 0 || call_.on_new_workspace)) {
      call_.plant(home_.app_data());
    }
    std::string id;
    for (const Invocation& step : call_.prepare) {
      const JsonValue answer = test::invoke_ok(step.command, in_run(step.arguments, run, id));
      if (answer.is_object() && answer.contains("id")) id = answer["id"].get<std::string>();
    }
    return in_run(call_.arguments, run, id);
  }

  fs::path output() const { return replaced(call_.output, "@HOME@", home_.folder().string()); }

 private:
  std::string in_run(const std::string& text, int run, const std::string& id) const {
    return replaced(
        replaced(replaced(text, "@HOME@", home_.folder().string()), "@RUN@", std::to_string(run)),
        "@ID@", id);
  }

  const WritingCall& call_;
  const test::ScopedDataHome& home_;
};

class KilledWriter : public testing::TestWithParam<WritingCall> {};

TEST_P(KilledWriter, LeavesNothingTemporaryAndWholeFiles) {
  const WritingCall& call = GetParam();
  if (call.needs_keyring && !test::in_keyring_session()) {
    return test::run_current_test_in_keyring_session();
  }
  test::ScopedDataHome home;
  // The cache under the home too, so that what a print leaves there is seen.
  const test::ScopedEnv cache("XDG_CACHE_HOME", (home.folder() / ".cache").string());
  const fs::path database = home.workspace_root() / workspace::kDatabaseFile;
  CallRuns runs(call, home);
  ASSERT_EQ(test::run_qv_invoke({"--startup"}).status, 0);
  // What a whole run and a start leave is the ground truth; a killed run may leave nothing more.
  // A new workspace's rows before the call are those a start alone makes.
  const TableRows started_rows = table_rows(database);
  std::string arguments = runs.prepare(0);
  fs::create_directories(home.folder() / "exports");
  const TableRows whole_before = call.on_new_workspace ? started_rows : table_rows(database);
  const std::set<std::string> whole_before_items = items_under(home.folder());
  // The secrets stored before a whole run and after it: a kill may leave either.
  std::set<std::string> secrets =
      call.needs_keyring ? stored_secrets(home.workspace_root()) : std::set<std::string>{};
  const auto begun = std::chrono::steady_clock::now();
  const auto whole = test::run_qv_invoke({call.command, arguments});
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - begun);
  ASSERT_EQ(whole.status, call.fails_after_writing ? 1 : 0) << whole.err;
  ASSERT_EQ(test::run_qv_invoke({"--startup"}).status, 0);
  const TableRows whole_change = row_change(whole_before, table_rows(database));
  const Added whole_added = added_items(whole_before_items, items_under(home.folder()));
  const fs::path output = runs.output();
  const std::string written = call.output.empty() ? "" : test::read_file(output);
  if (call.needs_keyring) secrets.merge(stored_secrets(home.workspace_root()));

  // The pauses spread over the length of a whole run, so that the kills fall at every point of
  // it; the length only spreads them, the assertions hold wherever a kill lands.
  std::mt19937 random(54);
  std::uniform_int_distribution<std::int64_t> pause_us(0, took.count());
  for (int kill = 1; kill <= kKills; ++kill) {
    // A new workspace starts without the keys, as its keyring would.
    for (const std::string& key : call.on_new_workspace ? secrets : std::set<std::string>{}) {
      ASSERT_TRUE(platform::credential_manager_delete(platform::system_credential_store(),
                                                      workspace::vault_credential_target(key)));
    }
    arguments = runs.prepare(kill);
    fs::create_directories(home.folder() / "exports");
    const TableRows before = call.on_new_workspace ? started_rows : table_rows(database);
    const std::set<std::string> before_items = items_under(home.folder());
    run_and_kill(call.command, arguments, std::chrono::microseconds(pause_us(random)));
    const auto started = test::run_qv_invoke({"--startup"});
    ASSERT_EQ(started.status, 0) << "kill " << kill << ": " << started.err;
    expect_no_more_than_a_whole_run(added_items(before_items, items_under(home.folder())),
                                    whole_added, kill);
    expect_whole_json_files(home.workspace_root(), kill);
    expect_manifest_and_keyring_agree(home.workspace_root(), secrets, kill);
    const TableRows change = row_change(before, table_rows(database));
    EXPECT_TRUE(change.empty() || change == whole_change)
        << "kill " << kill << " changed the rows by " << rows_text(change) << ", a whole run by "
        << rows_text(whole_change);
    if (call.output_check == Output::kSameBytes) {
      EXPECT_TRUE(test::read_file(output) == written) << "kill " << kill << " changed " << output;
    }
    if (call.output_check == Output::kWholePdf) {
      const auto whole_print = pdf::check_exported_pdf(output);
      EXPECT_TRUE(whole_print) << "kill " << kill << " left " << output << ": "
                               << whole_print.error();
    }
    ASSERT_FALSE(HasFailure());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWritingCall, KilledWriter, testing::ValuesIn(writing_calls()),
                         [](const testing::TestParamInfo<WritingCall>& info) {
                           return info.param.name;
                         });

// Every command of the table is in one of the lists of how it writes, and the kill sweep has a
// case for each command of its list and for nothing else.
TEST(KillSweep, CoversEveryCommandThatWritesFiles) {
  std::map<std::string, int> listed;
  for (const auto& list : {std::span<const std::string_view>(commands::kKillSweptCommands),
                           std::span<const std::string_view>(commands::kStepwiseReplacingCommands),
                           std::span<const std::string_view>(commands::kWritersOutsideTheKillSweep),
                           std::span<const std::string_view>(commands::kCommandsWritingNoFile)}) {
    for (const std::string_view name : list) ++listed[std::string(name)];
  }
  for (const commands::CommandRow& row : commands::command_table()) {
    const std::string name(row.name);
    EXPECT_EQ(listed[name], 1) << name << " must be in exactly one list of command_file_writes.h";
    listed.erase(name);
  }
  for (const auto& [name, count] : listed) {
    ADD_FAILURE() << name << " is listed but is no command";
  }
  std::set<std::string> swept;
  for (const WritingCall& call : writing_calls()) swept.insert(call.command);
  for (const std::string_view name : commands::kKillSweptCommands) {
    EXPECT_TRUE(swept.erase(std::string(name))) << name << " has no case in the kill sweep";
  }
  for (const std::string& name : swept) {
    ADD_FAILURE() << name << " is swept but not listed as a swept writer";
  }
}

// The app's own folder in the data and the cache homes.
constexpr const char* kAppFolder = "com.quorvane.desktop";

// The paths under `folder`, itself included, that the group or others may reach.
std::vector<std::string> shared_paths(const fs::path& folder) {
  std::vector<std::string> shared;
  const auto look = [&](const fs::path& path) {
    struct stat metadata {};
    if (::lstat(path.c_str(), &metadata) == 0 && !S_ISLNK(metadata.st_mode) &&
        (metadata.st_mode & 077) != 0) {
      shared.push_back(fmt::format("{} {:o}", path.native(), metadata.st_mode & 0777));
    }
  };
  if (!fs::exists(folder)) return shared;
  look(folder);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) look(entry.path());
  return shared;
}

// Sets the process's creation mask for the life of the object: the children it starts inherit it.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

// Under the usual mask, which leaves new files readable by everyone: a first start and one run of
// each writer leave nothing of the workspace or the cache open to others, while the user's own
// exports get what that mask gives.
TEST(PrivateWorkspace, NothingTheWritersMakeIsOpenToOthers) {
  if (!test::in_keyring_session()) return test::run_current_test_in_keyring_session();
  const ScopedUmask usual(022);
  for (const WritingCall& call : writing_calls()) {
    test::ScopedDataHome home;
    const test::ScopedEnv cache("XDG_CACHE_HOME", (home.folder() / ".cache").string());
    if (call.plant != nullptr) call.plant(home.app_data());
    fs::create_directories(home.folder() / "exports");
    ASSERT_EQ(test::run_qv_invoke({"--startup"}).status, 0);
    // A writer of what a workspace lacks makes it anew, beside what the start made private.
    if (call.on_new_workspace) {
      fs::remove_all(home.workspace_root());
      fs::remove_all(home.folder() / ".cache" / kAppFolder);
    }
    std::string id;
    for (const Invocation& step : call.prepare) {
      const JsonValue answer =
          test::invoke_ok(step.command, replaced(step.arguments, "@RUN@", "0"));
      if (answer.is_object() && answer.contains("id")) id = answer["id"].get<std::string>();
    }
    const std::string arguments =
        replaced(replaced(replaced(call.arguments, "@HOME@", home.folder().string()), "@RUN@", "0"),
                 "@ID@", id);
    const auto run = test::run_qv_invoke({call.command, arguments});
    EXPECT_EQ(run.status, call.fails_after_writing ? 1 : 0) << call.name << ": " << run.err;
    for (const fs::path& folder : {home.app_data(), home.folder() / ".cache" / kAppFolder}) {
      for (const std::string& path : shared_paths(folder)) {
        ADD_FAILURE() << call.name << " left " << path << " open to others";
      }
    }
    if (!call.output.empty()) {
      EXPECT_EQ(fs::status(CallRuns(call, home).output()).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                    fs::perms::others_read)
          << call.name << " made the user's export with another mode than the user's mask gives";
    }
  }
}

// A workspace and a cache an earlier version left open to others are closed at the next start.
TEST(PrivateWorkspace, AStartClosesWhatWasOpenToOthers) {
  test::ScopedDataHome home;
  const test::ScopedEnv cache("XDG_CACHE_HOME", (home.folder() / ".cache").string());
  test::invoke_ok("update_privacy_settings", R"({"input":{"maskEnabled":true}})");
  test::write_file(home.folder() / ".cache" / kAppFolder / "exports" / "left.html", "x");
  for (const fs::path& folder : {home.app_data(), home.folder() / ".cache" / kAppFolder}) {
    fs::permissions(folder, fs::perms::group_all | fs::perms::others_read, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      fs::permissions(entry.path(), fs::perms::group_read | fs::perms::others_read,
                      fs::perm_options::add);
    }
  }
  ASSERT_EQ(test::run_qv_invoke({"--startup"}).status, 0);
  for (const fs::path& folder : {home.app_data(), home.folder() / ".cache" / kAppFolder}) {
    const auto shared = shared_paths(folder);
    EXPECT_TRUE(shared.empty()) << shared.size() << " paths open to others, first "
                                << shared.front();
  }
}

}  // namespace
}  // namespace qv
