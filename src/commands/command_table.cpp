/*
 * Binds the command names to the functions that run them and looks a name up for the dispatcher.
 * The rows are a compile-time array; a row's handler lists the arguments to read and the body to
 * call with them, while run_restart_app and run_restore_webdav_snapshot are placed in their rows
 * directly. A call enters through find_command, and the dispatcher then uses the row's way to
 * choose the thread and its run pointer to start the work. command_table gives the same rows, in
 * the same order, to code that needs the whole list. Nothing here changes at run time, so both
 * functions can be called from several threads at once.
 */
#include "commands/command_table.h"

#include <array>

#include "ai/ai_inputs.h"
#include "ai/ai_stream_commands.h"
#include "ai/connectivity_tests.h"
#include "ai/model_lists.h"
#include "ai/provider_settings.h"
#include "ai/resume_parse_commands.h"
#include "commands/command_handler.h"
#include "commands/shell_commands.h"
#include "entitlement/announcements.h"
#include "entitlement/binding_commands.h"
#include "entitlement/credit_commands.h"
#include "entitlement/heartbeat.h"
#include "entitlement/platform_commands.h"
#include "entitlement/platform_inputs.h"
#include "entitlement/remote_config.h"
#include "importer/importer_commands.h"
#include "importer/legacy_import_contract.h"
#include "jobs/job_inputs.h"
#include "jobs/job_library.h"
#include "jobs/job_matches.h"
#include "jobs/job_text.h"
#include "jobs/jobs_run_json.h"
#include "jobs/ncss_fetch.h"
#include "jobs/page_fetch.h"
#include "jobs/web_tools.h"
#include "pdf/export_file_command.h"
#include "pdf/pdf_print_commands.h"
#include "pdf/template_validation_export.h"
#include "pdf/template_validation_snapshot.h"
#include "release/release_readiness.h"
#include "skills/skill_inputs.h"
#include "skills/skill_package.h"
#include "skills/skill_settings.h"
#include "skills/skill_store.h"
#include "storage/documents/analysis_records.h"
#include "storage/documents/career_profile.h"
#include "storage/documents/document_commands.h"
#include "storage/documents/document_inputs.h"
#include "storage/storage_snapshot.h"
#include "sync/connection_test.h"
#include "sync/snapshot_restore.h"
#include "sync/snapshot_upload.h"
#include "sync/webdav_settings.h"
#include "sync/webdav_settings_input.h"
#include "update/app_update_commands.h"
#include "workspace/domain_contract_summary.h"
#include "workspace/recovery_commands.h"
#include "workspace/settings_commands.h"
#include "workspace/settings_document_json.h"
#include "workspace/settings_inputs.h"
#include "workspace/vault_commands.h"
#include "workspace/workspace_bootstrap.h"

namespace qv::commands {
namespace {

// CommandWay is a scoped enum, so these short constants let a row name its way without the
// qualifier. With kSync, dispatch_command calls the row's handler directly and returns only after
// it has, so the calling thread waits for the whole body: list_documents, for example, reads its
// arguments and runs before the dispatcher returns true. A command that can take seconds holds up
// that thread for as long. The four rows that take a StateArg are all of this way.
constexpr CommandWay kSync = CommandWay::kSync;
// With kAsync, dispatch_command moves the call into a task and returns true without waiting for
// the result, so true means only that the name was found. The reply then comes from the task, and
// the body must not count on the thread or the stack of the caller. Two such calls, for example
// two of generate_pdf_preview, are separate tasks, and nothing in the dispatcher puts one after
// the other.
constexpr CommandWay kAsync = CommandWay::kAsync;
// Marks a command that the permission set may grant to a page. The value ends up in the generated
// shell/commands.json and shell/permissions.json, so changing it in a row means writing both files
// again, or the tests that compare them with the table fail.
constexpr PageAccess kPage = PageAccess::kAllowed;
// Two rows carry this value, write_secret_value and read_secret_value, which handle stored secrets
// in clear; giving either of them kPage would put it in reach of page scripts. The value works
// through the permission set and not through the lookup: find_command returns these rows like the
// others, because the host calls them by name too.
constexpr PageAccess kHostOnly = PageAccess::kHostOnly;
// Describes use, not permission: it records that the interface's own sources call the command, and
// the dispatcher does not read it when it runs a call. It is part of the generated command list,
// so a row whose use changes needs its flag changed and shell/commands.json written again.
constexpr bool kUi = true;  // the interface calls it
// Independent of page access. A row such as get_storage_snapshot is kPage with kNoUi, so a page
// may call it although the interface does not; the two secret rows are kHostOnly with kNoUi. An
// unused command therefore still keeps its name, arguments and answer for other callers, and kNoUi
// alone is no ground for removing the row.
constexpr bool kNoUi = false;

// The input records the rows read, each declared beside the bodies that run it.
using ai::FetchAiModelsInput;
using ai::ParseMarkdownResumeInput;
using ai::ParsePdfResumeInput;
using ai::ProviderConfigUpdateInput;
using ai::StartAiPromptStreamInput;
using ai::StartJobsJsonStreamInput;
using ai::StartMarkdownResumeStreamInput;
using documents::CareerProfile;
using documents::CreateDocumentInput;
using documents::ImportDocumentInput;
using documents::ListAiAnalysisRecordsInput;
using documents::SaveAiAnalysisRecordInput;
using documents::SaveDocumentInput;
using documents::UpdateDocumentInput;
using entitlement::PlatformSettingsUpdateInput;
using jobs::JobsAiJsonInput;
using jobs::JobsDeleteJobsInput;
using jobs::JobsFindMatchInput;
using jobs::JobsLibraryInput;
using jobs::JobsListMatchesInput;
using jobs::JobsNcssFetchInput;
using jobs::JobsSaveMatchInput;
using jobs::JobsSaveParsedInput;
using jobs::JobsSavePostingsInput;
using jobs::JobsSaveRawTextInput;
using jobs::JobsSaveTailoredInput;
using jobs::JobsWebFetchInput;
using jobs::JobsWebSearchInput;
using skills::SetDefaultSkillSelectionInput;
using skills::Skill;
using sync::WebdavSettingsUpdateInput;
using workspace::PrivacySettingsUpdateInput;
using workspace::SecretValueWriteInput;
using workspace::WorkspaceAppearanceSettingsUpdateInput;

// One row per command, in the order of the app's permission: name, way, page access, whether
// the interface calls it, and the handler with the arguments in reading order.
// Each command is also named in one list of commands/command_file_writes.h, by how it writes
// files; a test fails for a row that none of them names.
constexpr std::array kCommands{
    CommandRow{"restart_app", kSync, kPage, kUi, run_restart_app},
    CommandRow{"get_bootstrap_context", kSync, kPage, kUi, handler<&get_bootstrap_context_body>},
    CommandRow{"get_workspace_snapshot", kSync, kPage, kNoUi, handler<&workspace::bootstrap_workspace>},
    CommandRow{"get_domain_contract_summary", kSync, kPage, kNoUi,
               handler<&workspace::get_domain_contract_summary>},
    CommandRow{"get_legacy_import_contract", kSync, kPage, kNoUi,
               handler<&importer::get_legacy_import_contract>},
    CommandRow{"get_storage_snapshot", kSync, kPage, kNoUi, handler<&storage::get_storage_snapshot>},
    CommandRow{"list_documents", kSync, kPage, kUi,
               handler<&documents::list_documents, OptionalStringArg<"origin">>},
    CommandRow{"get_document", kSync, kPage, kUi,
               handler<&documents::get_document, StringArg<"documentId">>},
    CommandRow{"create_document", kSync, kPage, kUi,
               handler<&documents::create_document, RecordArg<"input", CreateDocumentInput>>},
    CommandRow{"update_document_metadata", kSync, kPage, kNoUi,
               handler<&documents::update_document_metadata, RecordArg<"input", UpdateDocumentInput>>},
    CommandRow{"save_document", kSync, kPage, kUi,
               handler<&documents::save_document, RecordArg<"input", SaveDocumentInput>>},
    CommandRow{"delete_document", kSync, kPage, kUi,
               handler<&documents::delete_document, StringArg<"documentId">>},
    CommandRow{"duplicate_document", kSync, kPage, kUi,
               handler<&documents::duplicate_document, StringArg<"documentId">>},
    CommandRow{"import_document", kSync, kPage, kUi,
               handler<&documents::import_document, RecordArg<"input", ImportDocumentInput>>},
    CommandRow{"rename_document", kSync, kPage, kUi,
               handler<&documents::rename_document, StringArg<"documentId">, StringArg<"newTitle">>},
    CommandRow{"get_workspace_settings_snapshot", kSync, kPage, kUi,
               handler<&workspace::get_workspace_settings_snapshot>},
    CommandRow{"get_secret_vault_status", kSync, kPage, kNoUi,
               handler<&workspace::get_secret_vault_status_body>},
    CommandRow{"get_secret_inventory_snapshot", kSync, kPage, kNoUi,
               handler<&workspace::get_secret_inventory_snapshot_body>},
    CommandRow{"get_release_readiness_snapshot", kSync, kPage, kNoUi,
               handler<&release::get_release_readiness_snapshot>},
    CommandRow{"check_for_app_update", kAsync, kPage, kUi,
               handler<&update::check_for_app_update_body>},
    CommandRow{"install_app_update", kAsync, kPage, kUi, handler<&update::install_app_update_body>},
    CommandRow{"update_ai_provider_settings", kSync, kPage, kNoUi,
               handler<&ai::update_ai_provider_settings, RecordArg<"input", ProviderConfigUpdateInput>>},
    CommandRow{"update_workspace_appearance_settings", kSync, kPage, kUi,
               handler<&workspace::update_workspace_appearance_settings,
                       RecordArg<"input", WorkspaceAppearanceSettingsUpdateInput>>},
    CommandRow{"update_privacy_settings", kSync, kPage, kUi,
               handler<&workspace::update_privacy_settings, RecordArg<"input", PrivacySettingsUpdateInput>>},
    CommandRow{"write_secret_value", kSync, kHostOnly, kNoUi,
               handler<&workspace::write_secret_value_body, RecordArg<"input", SecretValueWriteInput>>},
    CommandRow{"read_secret_value", kSync, kHostOnly, kNoUi,
               handler<&workspace::read_secret_value_body, StringArg<"key">>},
    CommandRow{"start_ai_prompt_stream", kSync, kPage, kUi,
               handler<&ai::start_ai_prompt_stream, StateArg,
                       RecordArg<"input", StartAiPromptStreamInput>>},
    CommandRow{"cancel_ai_stream", kSync, kPage, kUi,
               handler<&cancel_ai_stream_body, StateArg, StringArg<"requestId">>},
    CommandRow{"fetch_ai_models", kAsync, kPage, kNoUi,
               handler<&ai::fetch_ai_models, RecordArg<"input", FetchAiModelsInput>>},
    CommandRow{"test_ai_connectivity", kAsync, kPage, kNoUi,
               handler<&ai::test_ai_connectivity, OptionalStringArg<"provider">>},
    CommandRow{"test_exa_connectivity", kAsync, kPage, kNoUi,
               handler<&ai::test_exa_connectivity>},
    // The three importer rows run on the pool, not on the window's thread as a plain
    // synchronous command would: a dry run reads the predecessor's whole database, and staging
    // and migration copy and convert it, for seconds on a large workspace, and the window must
    // go on drawing and answering meanwhile.
    CommandRow{"get_importer_dry_run", kAsync, kPage, kNoUi,
               handler<&importer::get_importer_dry_run>},
    CommandRow{"execute_importer_staging", kAsync, kPage, kNoUi,
               handler<&importer::execute_importer_staging>},
    CommandRow{"execute_importer_migration", kAsync, kPage, kNoUi,
               handler<&importer::execute_importer_migration>},
    CommandRow{"get_template_validation_snapshot", kSync, kPage, kUi,
               handler<&pdf::get_template_validation_snapshot>},
    CommandRow{"write_template_validation_export", kSync, kPage, kNoUi,
               handler<&pdf::write_template_validation_export, OptionalPathArg<"fileName">,
                       OptionalPathArg<"outputPath">, StringArg<"html">>},
    CommandRow{"decode_text_file", kSync, kPage, kUi,
               handler<&decode_text_file_body, ByteArrayArg<"bytes">>},
    CommandRow{"write_export_file", kSync, kPage, kUi,
               handler<&pdf::write_export_file, PathArg<"outputPath">,
                       StringArg<"expectedExtension">, ByteArrayArg<"bytes">>},
    CommandRow{"write_pdf_export", kAsync, kPage, kNoUi,
               handler<&pdf::write_pdf_export, PathArg<"outputPath">, StringArg<"html">>},
    CommandRow{"generate_pdf_preview", kAsync, kPage, kUi,
               handler<&pdf::generate_pdf_preview, StringArg<"html">>},
    CommandRow{"parse_markdown_resume", kAsync, kPage, kNoUi,
               handler<&ai::parse_markdown_resume, RecordArg<"input", ParseMarkdownResumeInput>>},
    CommandRow{"parse_markdown_resume_stream", kSync, kPage, kUi,
               handler<&ai::parse_markdown_resume_stream, StateArg,
                       RecordArg<"input", StartMarkdownResumeStreamInput>>},
    CommandRow{"parse_pdf_resume", kAsync, kPage, kNoUi,
               handler<&ai::parse_pdf_resume, RecordArg<"input", ParsePdfResumeInput>>},
    CommandRow{"get_career_profile", kSync, kPage, kUi, handler<&documents::get_career_profile>},
    CommandRow{"save_career_profile", kSync, kPage, kUi,
               handler<&documents::save_career_profile, RecordArg<"profile", CareerProfile>>},
    CommandRow{"save_ai_analysis_record", kSync, kPage, kUi,
               handler<&documents::save_ai_analysis_record, RecordArg<"input", SaveAiAnalysisRecordInput>>},
    CommandRow{"list_ai_analysis_records", kSync, kPage, kNoUi,
               handler<&documents::list_ai_analysis_records,
                       RecordArg<"input", ListAiAnalysisRecordsInput>>},
    CommandRow{"jobs_fetch_ncss", kAsync, kPage, kUi,
               handler<&jobs::jobs_fetch_ncss, RecordArg<"input", JobsNcssFetchInput>>},
    CommandRow{"jobs_fetch_page", kAsync, kPage, kUi,
               handler<&jobs::jobs_fetch_page, StringArg<"url">>},
    CommandRow{"jobs_web_search", kAsync, kPage, kUi,
               handler<&jobs::jobs_web_search, RecordArg<"input", JobsWebSearchInput>>},
    CommandRow{"jobs_test_web_search", kAsync, kPage, kNoUi, handler<&jobs::jobs_test_web_search>},
    CommandRow{"jobs_web_fetch", kAsync, kPage, kUi,
               handler<&jobs::jobs_web_fetch, RecordArg<"input", JobsWebFetchInput>>},
    CommandRow{"jobs_run_json", kAsync, kPage, kUi,
               handler<&jobs::jobs_run_json, RecordArg<"input", JobsAiJsonInput>>},
    CommandRow{"jobs_run_json_stream", kSync, kPage, kUi,
               handler<&ai::jobs_run_json_stream, StateArg,
                       RecordArg<"input", StartJobsJsonStreamInput>>},
    CommandRow{"jobs_save_postings", kSync, kPage, kUi,
               handler<&jobs::jobs_save_postings, RecordArg<"input", JobsSavePostingsInput>>},
    CommandRow{"jobs_list_library", kSync, kPage, kUi,
               handler<&jobs::jobs_list_library, RecordArg<"input", JobsLibraryInput>>},
    CommandRow{"jobs_get_job", kSync, kPage, kUi,
               handler<&jobs::jobs_get_job, StringArg<"jobId">>},
    CommandRow{"jobs_save_raw_text", kSync, kPage, kUi,
               handler<&jobs::jobs_save_raw_text, RecordArg<"input", JobsSaveRawTextInput>>},
    CommandRow{"jobs_save_parsed", kSync, kPage, kUi,
               handler<&jobs::jobs_save_parsed, RecordArg<"input", JobsSaveParsedInput>>},
    CommandRow{"jobs_delete_job", kSync, kPage, kUi,
               handler<&jobs::jobs_delete_job, StringArg<"jobId">>},
    CommandRow{"jobs_delete_jobs", kSync, kPage, kUi,
               handler<&jobs::jobs_delete_jobs, RecordArg<"input", JobsDeleteJobsInput>>},
    CommandRow{"jobs_save_match", kSync, kPage, kUi,
               handler<&jobs::jobs_save_match, RecordArg<"input", JobsSaveMatchInput>>},
    CommandRow{"jobs_save_tailored", kSync, kPage, kUi,
               handler<&jobs::jobs_save_tailored, RecordArg<"input", JobsSaveTailoredInput>>},
    CommandRow{"jobs_find_match", kSync, kPage, kUi,
               handler<&jobs::jobs_find_match, RecordArg<"input", JobsFindMatchInput>>},
    CommandRow{"jobs_list_matches", kSync, kPage, kNoUi,
               handler<&jobs::jobs_list_matches, RecordArg<"input", JobsListMatchesInput>>},
    CommandRow{"get_webdav_sync_status", kSync, kPage, kNoUi,
               handler<&sync::get_webdav_sync_status>},
    CommandRow{"update_webdav_sync_settings", kSync, kPage, kNoUi,
               handler<&sync::update_webdav_sync_settings,
                       RecordArg<"input", WebdavSettingsUpdateInput>>},
    CommandRow{"test_webdav_connection", kAsync, kPage, kNoUi,
               handler<&sync::test_webdav_connection>},
    CommandRow{"upload_webdav_snapshot", kAsync, kPage, kNoUi,
               handler<&sync::upload_webdav_snapshot>},
    CommandRow{"restore_webdav_snapshot", kAsync, kPage, kNoUi, run_restore_webdav_snapshot},
    CommandRow{"list_skills", kSync, kPage, kUi, handler<&skills::list_skills>},
    CommandRow{"get_skill", kSync, kPage, kNoUi,
               handler<&skills::get_skill, StringArg<"skillId">>},
    CommandRow{"save_skill", kSync, kPage, kUi,
               handler<&skills::save_skill, RecordArg<"skill", Skill>>},
    CommandRow{"delete_skill", kSync, kPage, kUi,
               handler<&skills::delete_skill, StringArg<"skillId">>},
    CommandRow{"get_skill_settings", kSync, kPage, kUi, handler<&skills::get_skill_settings>},
    CommandRow{"set_default_skill_selection", kSync, kPage, kUi,
               handler<&skills::set_default_skill_selection,
                       RecordArg<"input", SetDefaultSkillSelectionInput>>},
    CommandRow{"import_skill_package", kSync, kPage, kUi,
               handler<&skills::import_skill_package, PathArg<"filePath">>},
    CommandRow{"confirm_import_skill_package", kSync, kPage, kUi,
               handler<&skills::confirm_import_skill_package, RecordArg<"skill", Skill>,
                       OptionalStringArg<"useNewId">>},
    CommandRow{"platform_register", kAsync, kPage, kUi,
               handler<&entitlement::platform_register, OptionalIdentitySourceArg<"source">>},
    CommandRow{"get_device_recovery_status", kAsync, kPage, kUi,
               handler<&entitlement::get_device_recovery_status>},
    CommandRow{"get_workspace_recovery_status", kAsync, kPage, kUi,
               handler<&workspace::get_workspace_recovery_status_command>},
    CommandRow{"schedule_workspace_recovery", kAsync, kPage, kUi,
               handler<&workspace::schedule_workspace_recovery_command, StringArg<"source">>},
    CommandRow{"platform_account", kAsync, kPage, kUi, handler<&entitlement::platform_account>},
    CommandRow{"platform_heartbeat", kAsync, kPage, kNoUi,
               handler<&entitlement::platform_heartbeat, OptionalStringArg<"activeScope">>},
    CommandRow{"platform_quota", kAsync, kPage, kNoUi, handler<&entitlement::platform_quota>},
    CommandRow{"platform_redeem", kAsync, kPage, kUi,
               handler<&entitlement::platform_redeem, StringArg<"code">>},
    CommandRow{"platform_send_verify_code", kAsync, kPage, kUi,
               handler<&entitlement::platform_send_verify_code, StringArg<"kind">,
                       StringArg<"target">>},
    CommandRow{"platform_bind_account", kAsync, kPage, kUi,
               handler<&entitlement::platform_bind_account, StringArg<"kind">, StringArg<"target">,
                       StringArg<"code">>},
    CommandRow{"platform_remote_config", kAsync, kPage, kNoUi,
               handler<&entitlement::platform_remote_config, OptionalStringArg<"channel">>},
    CommandRow{"platform_settings_update", kAsync, kPage, kUi,
               handler<&entitlement::platform_settings_update,
                       RecordArg<"input", PlatformSettingsUpdateInput>>},
    CommandRow{"platform_list_models", kAsync, kPage, kUi,
               handler<&entitlement::platform_list_models>},
    CommandRow{"platform_ledger", kAsync, kPage, kUi,
               handler<&entitlement::platform_ledger, OptionalIntegerArg<"page">,
                       OptionalIntegerArg<"pageSize">, OptionalStringArg<"kind">,
                       OptionalStringArg<"scope">>},
    CommandRow{"platform_announcements", kAsync, kPage, kUi,
               handler<&entitlement::platform_announcements, OptionalStringArg<"channel">,
                       OptionalStringArg<"version">, OptionalBoolArg<"history">>},
    // Held by the export dialog from the save dialog to the written file, so a close of the
    // window in between waits for the file instead of losing it.
    CommandRow{"hold_window_close", kSync, kPage, kUi, handler<&hold_window_close_body>},
    CommandRow{"release_window_close", kSync, kPage, kUi, handler<&release_window_close_body>},
};

// Length in bytes of the shortest name in the table, get_skill: 3 + 1 + 5 = 9. It is written by
// hand and not computed from kCommands, so it has to follow the rows. If a command named with 4
// bytes, such as "ping", were added and this stayed at 9, the row would be in the table and in the
// generated lists, but find_command would return nullptr for it and the call would be answered as
// not found.
constexpr std::size_t kShortestName = 9;
// Length in bytes of the longest name, update_workspace_appearance_settings: 6 + 1 + 9 + 1 + 10 +
// 1 + 8 = 36. The next longest names have 32, so if that command were removed or renamed the bound
// could come down, though leaving it high would only cost a few needless scans. A new name of 37
// bytes or more needs it raised first, or the lookup turns the name away. The comment on
// invoke_handler in dispatcher.h states both bounds and has to change with them.
constexpr std::size_t kLongestName = 36;

}  // namespace

// The span is a view of the array itself, not a copy. kCommands has static storage, so the view
// and pointers to its rows stay valid for the whole run, and the const element type keeps callers
// from changing a row. The length comes from the array, whose size is deduced from its
// initializers, so adding a row needs no count changed here. The order is the order written above,
// which matters to output generated from the table.
std::span<const CommandRow> command_table() { return kCommands; }

// Scans the rows from the top and returns the first match, so a second row with the same name
// would never be reached. The result points into kCommands and not at a copy; dispatch_command
// relies on this when it hands the pointer to a task that may run after it has returned, and when
// it takes the call's name from the row. The comparison is exact: "Get_Skill" has the right length
// but does not find get_skill.
const CommandRow* find_command(std::string_view name) {
  // Turns away names that cannot match before the scan. Both bounds are inclusive: 9 and 36 bytes
  // go on to the loop, while 8, 37 and the empty name return nullptr here. size() counts bytes and
  // not characters, so a letter that takes two bytes in UTF-8 counts twice.
  if (name.size() < kShortestName || name.size() > kLongestName) return nullptr;
  // The loop variable has to be a reference. With a plain CommandRow the address returned below
  // would be that of a local copy, gone as soon as the function returns. A scan is enough for a
  // table this small, and it leaves the rows free to keep the permission's order, where a binary
  // search would need them sorted by name.
  for (const CommandRow& row : kCommands) {
    // The length test is only a quick filter; comparing two string_views already gives false for
    // different lengths, so dropping it would not change the result. For "get_document" (12
    // bytes), the row restart_app (11) fails on length alone, while jobs_get_job (also 12) passes
    // the first test and is rejected by its bytes.
    if (row.name.size() == name.size() && row.name == name) return &row;
  }
  // Reached by names of a possible length that no row has: "get_skills" has 10 bytes, passes the
  // bounds, and differs from save_skill, which is just as long. The dispatcher turns nullptr into
  // false without using the reply, so callers must test the result before reading a row.
  return nullptr;
}

}  // namespace qv::commands
