// Every command of the table, by whether and how it writes files. A command that writes must
// leave, when it is killed at any moment, nothing temporary after the next start and only whole
// files; the lists say where each writer is shown to hold that, and a test fails for any
// command of the table that none of the lists names, so a new command is classified when it is
// added.
#pragma once

#include <array>
#include <string_view>

namespace qv::commands {

// Writes the workspace (its files or its database), the cache or a file the user chose, with
// nothing outside the machine to answer it: killed at moments spread over its whole run, again
// and again, in the kill sweep, which has a case for each of them. The last five write only into a workspace
// that lacks what they read (the workspace manifest, the settings, the secrets manifest, the
// database, the device identity a signed platform request needs), which they then create; the
// sweep runs them on a new workspace each time.
inline constexpr std::array<std::string_view, 37> kKillSweptCommands{
    "update_privacy_settings",
    "update_workspace_appearance_settings",
    "update_ai_provider_settings",
    "platform_settings_update",
    "write_secret_value",
    "update_webdav_sync_settings",
    "write_export_file",
    "write_pdf_export",
    "write_template_validation_export",
    "generate_pdf_preview",
    "create_document",
    "import_document",
    "save_document",
    "update_document_metadata",
    "rename_document",
    "duplicate_document",
    "delete_document",
    "save_career_profile",
    "save_ai_analysis_record",
    "save_skill",
    "delete_skill",
    "set_default_skill_selection",
    "confirm_import_skill_package",
    "jobs_save_postings",
    "jobs_save_raw_text",
    "jobs_save_parsed",
    "jobs_delete_job",
    "jobs_delete_jobs",
    "jobs_save_match",
    "jobs_save_tailored",
    "execute_importer_staging",
    "execute_importer_migration",
    "get_workspace_snapshot",
    "get_workspace_settings_snapshot",
    "get_secret_vault_status",
    "list_documents",
    "platform_quota",
};

// How each swept writer keeps a change of another process: those that read a stored document
// of the workspace, change part of it and write it back do it all under the workspace's file
// lock (the settings document, the secrets manifest, the workspace manifest a first start
// creates) or in one database write transaction (the skill settings row). The two-writer sweep
// runs each of them twice at once from two processes and has a case for each. The other swept
// writers put whole files or rows, change rows in single statements, or run under the
// workspace lock; a swept writer in neither list fails the sweep's coverage test.
inline constexpr std::array<std::string_view, 8> kReadChangeWriteCommands{
    "update_privacy_settings",     "update_workspace_appearance_settings",
    "update_ai_provider_settings", "update_webdav_sync_settings",
    "platform_settings_update",    "write_secret_value",
    "set_default_skill_selection", "get_workspace_snapshot",
};

inline constexpr std::array<std::string_view, 29> kWritersOfWholeRecords{
    "write_export_file",
    "write_pdf_export",
    "write_template_validation_export",
    "generate_pdf_preview",
    "create_document",
    "import_document",
    "save_document",
    "update_document_metadata",
    "rename_document",
    "duplicate_document",
    "delete_document",
    "save_career_profile",
    "save_ai_analysis_record",
    "save_skill",
    "delete_skill",
    "confirm_import_skill_package",
    "jobs_save_postings",
    "jobs_save_raw_text",
    "jobs_save_parsed",
    "jobs_delete_job",
    "jobs_delete_jobs",
    "jobs_save_match",
    "jobs_save_tailored",
    "execute_importer_staging",
    "execute_importer_migration",
    "get_workspace_settings_snapshot",
    "get_secret_vault_status",
    "list_documents",
    "platform_quota",
};

// Replace the workspace in steps with a journal: each step is killed in a crash test of its
// own, which checks the workspace is then the old or the new one.
inline constexpr std::array<std::string_view, 1> kStepwiseReplacingCommands{
    "restore_webdav_snapshot",
};

// Writers the kill sweep does not run, which runs against nothing outside: they write what an
// outside service answers (the platform, the update service, a WebDAV server, a model's tool
// calls), or, for a scheduled recovery, the record the next start acts on, whose steps the
// start-up crash test kills. Those that reach the platform first create the device identity
// in a workspace that has none, as the swept platform_quota does. What they write goes
// through the same atomic replacement and database transactions as the swept commands.
inline constexpr std::array<std::string_view, 21> kWritersOutsideTheKillSweep{
    "install_app_update",
    "start_ai_prompt_stream",
    "upload_webdav_snapshot",
    "schedule_workspace_recovery",
    "platform_register",
    "get_device_recovery_status",
    "platform_account",
    "platform_heartbeat",
    "platform_redeem",
    "platform_send_verify_code",
    "platform_bind_account",
    "platform_remote_config",
    "platform_list_models",
    "platform_ledger",
    "platform_announcements",
    "parse_markdown_resume_stream",
    "jobs_run_json",
    "jobs_run_json_stream",
    "jobs_web_search",
    "jobs_test_web_search",
    "jobs_web_fetch",
};

// Write no file into a workspace that has been started. Those that open the database only read
// it, apart from what the opener itself writes on every open (the metadata row), which every
// database case of the kill sweep runs too. Into a workspace that lacks a document they read,
// they create it through the same loaders as the swept first reads.
inline constexpr std::array<std::string_view, 36> kCommandsWritingNoFile{
    "restart_app",
    "decode_text_file",
    "get_bootstrap_context",
    "get_domain_contract_summary",
    "get_legacy_import_contract",
    "get_storage_snapshot",
    "get_document",
    "get_secret_inventory_snapshot",
    "get_release_readiness_snapshot",
    "check_for_app_update",
    "read_secret_value",
    "cancel_ai_stream",
    "fetch_ai_models",
    "test_ai_connectivity",
    "test_exa_connectivity",
    "get_importer_dry_run",
    "get_template_validation_snapshot",
    "parse_markdown_resume",
    "parse_pdf_resume",
    "get_career_profile",
    "list_ai_analysis_records",
    "jobs_fetch_ncss",
    "jobs_fetch_page",
    "jobs_list_library",
    "jobs_get_job",
    "jobs_find_match",
    "jobs_list_matches",
    "get_webdav_sync_status",
    "test_webdav_connection",
    "list_skills",
    "get_skill",
    "get_skill_settings",
    "import_skill_package",
    "get_workspace_recovery_status",
    "hold_window_close",
    "release_window_close",
};

}  // namespace qv::commands
