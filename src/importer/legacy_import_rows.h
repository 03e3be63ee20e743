// The predecessor's rows as the workspace tables take them: ids and references kept, texts
// trimmed or defaulted, JSON repaired and written compact with sorted members, times in
// milliseconds. The reader builds them; the migration commit writes them in one transaction.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "importer/importer_records.h"

namespace qv::importer {

struct LegacyDocumentRow {
  std::string id;
  std::string title;
  std::string template_id;
  std::string language;
  std::string theme_json;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
  std::int64_t created_at_epoch_ms = 0;
  std::int64_t updated_at_epoch_ms = 0;
};

struct LegacySectionRow {
  std::string id;
  std::string document_id;
  std::string section_type;
  std::string title;
  std::int64_t sort_order = 0;
  bool visible = true;
  std::string content_json;
  std::int64_t created_at_epoch_ms = 0;
  std::int64_t updated_at_epoch_ms = 0;
};

struct LegacyChatSessionRow {
  std::string id;
  std::string document_id;
  std::string title;
  std::int64_t created_at_epoch_ms = 0;
  std::int64_t updated_at_epoch_ms = 0;
};

struct LegacyChatMessageRow {
  std::string id;
  std::string session_id;
  std::string role;
  std::string content;
  std::string metadata_json;
  std::int64_t created_at_epoch_ms = 0;
};

struct LegacyAnalysisRow {
  std::string id;
  std::string document_id;
  std::string analysis_type;
  std::string payload_json;
  std::optional<std::int64_t> score;
  std::optional<std::int64_t> issue_count;
  std::optional<std::string> target_job_title;
  std::optional<std::string> target_company;
  std::int64_t created_at_epoch_ms = 0;
};

struct LegacyImportRows {
  std::vector<LegacyDocumentRow> documents;
  std::vector<LegacySectionRow> sections;
  std::vector<LegacyChatSessionRow> chat_sessions;
  std::vector<LegacyChatMessageRow> chat_messages;
  // Every JD analysis (newest first), then every grammar check (newest first).
  std::vector<LegacyAnalysisRow> analysis_records;
  std::vector<ImporterDroppedCount> dropped_counts;
  std::optional<std::string> window_state_json;
  std::optional<std::filesystem::path> window_state_source_path;
  std::optional<std::filesystem::path> secure_settings_source_path;
};

}  // namespace qv::importer
