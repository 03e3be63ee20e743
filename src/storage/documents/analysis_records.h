// AI analysis records: the kept outcome of one analysis of a resume (job-description match,
// grammar check, cover letter), stored next to the document and removed with it. Records are
// only inserted and listed, newest first.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_handle.h"
#include "storage/documents/document_inputs.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::documents {

struct AiAnalysisRecord {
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

void write_json(JsonWriter& out, const AiAnalysisRecord& record);

// Trimmed and lower-cased, then "jd" (also "ats", "jd_match"), "grammar" (also
// "grammar_check") or "cover_letter"; anything else fails with "unsupported analysis type: "
// and the value as received.
Result<std::string> normalize_analysis_type(std::string_view value);

// Trimmed; nothing when nothing is left.
std::optional<std::string> normalize_optional_text(const std::optional<std::string>& text);

// The limit a list call uses: 10 when absent, at least 1 and at most 50.
std::int64_t clamp_analysis_list_limit(std::optional<std::uint32_t> limit);

// The nine columns by position, in table order.
Result<AiAnalysisRecord> read_ai_analysis_row(sqlite3_stmt* statement);

Result<AiAnalysisRecord> save_ai_analysis_record(const SaveAiAnalysisRecordInput& input,
                                                 platform::AppHandle& app);

Result<std::vector<AiAnalysisRecord>> list_ai_analysis_records(
    const ListAiAnalysisRecordsInput& input, platform::AppHandle& app);

}  // namespace qv::documents
